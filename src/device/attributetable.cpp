#include "device/attributetable.h"

#include "device/ustreldeviceattribute.h"

#include <array>

std::atomic<bool> inputAndOutputMode { false };

namespace {

struct AttributeRow {
    uint8_t module;
    uint8_t address;
};

constexpr std::array<AttributeRow, ATTRIBUTE_COUNT> buildTable()
{
    std::array<AttributeRow, ATTRIBUTE_COUNT> rows {};
    for (int id = 0; id <= 41; ++id)
        rows[id] = { 0, uint8_t(id) };
    rows[42] = { 0, 48 };
    rows[43] = { 0, 64 };
    rows[44] = { 0, 65 };
    rows[45] = { 0, 0xF0 };
    rows[46] = { 0, 0xF1 };
    for (int id = CHANNEL_ATTRIBUTE_FIRST; id <= CHANNEL_ATTRIBUTE_LAST; ++id) {
        const int channel = 1 + (id - CHANNEL_ATTRIBUTE_FIRST) / 40;
        const int k = (id - CHANNEL_ATTRIBUTE_FIRST) % 40;
        rows[id] = { uint8_t(channel), uint8_t(k == CHANNEL_FREQ_TYPE ? 48 : k) };
    }
    for (int id = SOURCE_STYLE_ATTRIBUTE_FIRST; id <= 698; ++id)
        rows[id] = { uint8_t(0x20 + (id - 687) / 3), uint8_t((id - 687) % 3) };
    for (int id = 699; id <= 702; ++id)
        rows[id] = { 0xC0, uint8_t(id - 699) };
    for (int id = 703; id <= 709; ++id)
        rows[id] = { 0xC1, uint8_t(id - 703) };
    rows[710] = { 0xC2, 0 };
    return rows;
}

constexpr std::array<AttributeRow, ATTRIBUTE_COUNT> attributeTable = buildTable();

static_assert(attributeTable[86].module == 1 && attributeTable[86].address == 48, "frequency type of channel 1");
static_assert(attributeTable[686].module == 16 && attributeTable[686].address == 48, "last channel id");
static_assert(attributeTable[700].module == 0xC0 && attributeTable[700].address == 1, "echo volume");

} // namespace

bool attributeTableRow(int id, uint8_t* module, uint8_t* address)
{
    if (id < 0 || id >= ATTRIBUTE_COUNT)
        return false;
    *module = attributeTable[size_t(id)].module;
    *address = attributeTable[size_t(id)].address;
    return true;
}

void appendAttributes(QList<UstrelDeviceAttribute*>& attributes)
{
    for (int id = 0; id < ATTRIBUTE_COUNT; ++id) {
        const AttributeRow& row = attributeTable[size_t(id)];
        attributes.append(new UstrelDeviceAttribute(id, row.module, row.address));
    }
}

void rebuildAttributeList(QList<UstrelDeviceAttribute*>& attributes, bool inputView)
{
    qDeleteAll(attributes);
    attributes.clear();
    for (int id = 0; id < ATTRIBUTE_COUNT; ++id) {
        const AttributeRow& row = attributeTable[size_t(id)];
        int module = row.module;
        // Only the channel ids move: output modules 1..16 become 0x80..0x8F.
        if (inputView && id >= CHANNEL_ATTRIBUTE_FIRST && id <= CHANNEL_ATTRIBUTE_LAST)
            module += INPUT_MODULE_SHIFT;
        attributes.append(new UstrelDeviceAttribute(id, uint8_t(module), row.address));
    }
}

UstrelDeviceAttribute* findAttributeIn(const QList<UstrelDeviceAttribute*>& attributes, int16_t id)
{
    for (UstrelDeviceAttribute* attribute : attributes) {
        if (int16_t(attribute->id()) == id)
            return attribute;
    }
    return nullptr;
}
