#ifndef BOOTLOADERPROTOCOL_H
#define BOOTLOADERPROTOCOL_H

// What the processor's USB HID bootloader speaks, and how a running processor is asked
// to restart into it. Every report on the bootloader interface is report id 0 followed
// by one 256-byte packet.

// The interface ids of the processor and its bootloader are the HID layer's.
#include "platform/processorinterface.h"

#include <cstdint>

constexpr int BOOTLOADER_PACKET_SIZE = 256;
constexpr int BOOTLOADER_REPORT_SIZE = BOOTLOADER_PACKET_SIZE + 1;
constexpr int BOOTLOADER_BLOCK_SIZE = 4096;
constexpr int REPORTS_PER_BLOCK = BOOTLOADER_BLOCK_SIZE / BOOTLOADER_PACKET_SIZE;
constexpr int BOOTLOADER_FEATURE_SIZE = 64;

// The bootloader already holds the first 64 KiB of the code image; the code stream
// starts behind them.
constexpr uint32_t CODE_STREAM_OFFSET = 0x10000;

// Byte 8 (code) and byte 9 (constant data) of the information reply, byte 8 of a
// block acknowledgement: the bootloader takes the stream, or the block.
constexpr uint8_t BOOTLOADER_ACCEPT = 'U';
constexpr int ACCEPT_CODE_BYTE = 8;
constexpr int ACCEPT_CONSTANTS_BYTE = 9;
constexpr int BLOCK_ACCEPT_BYTE = 8;
constexpr int FINAL_STATUS_BYTE = 8;  // "ok" or "er"

constexpr char INFO_MARKER[] = "cxxx";
constexpr char CODE_MARKER[] = "codedata";
constexpr char CONSTANTS_MARKER[] = "constdat";
constexpr char FINAL_MARKER[] = "upinfo";

// The 2-byte feature report (report id 0, this byte) that asks a running processor to
// restart into its bootloader; one value for every processor.
constexpr uint8_t BOOTLOADER_ENTRY_VALUE = 0xAA;
constexpr int BOOTLOADER_ENTRY_REPORT_SIZE = 2;

#endif // BOOTLOADERPROTOCOL_H
