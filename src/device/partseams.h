#ifndef PARTSEAMS_H
#define PARTSEAMS_H

#include <cstdint>
#include <functional>

struct RequestData;
struct SystemData;

// What the executor hands its parts in place of itself; each part takes the few of
// these it uses. All of them are called in the device thread.

// The way to the user interface: whatever is passed is the user interface's from then on.
struct ResultSink {
    std::function<void(SystemData* result)> result;
    // A request with its reply filled in.
    std::function<void(RequestData* origin)> handBack;

    void emitResult(int function) const;
    void emitResultValue(int function, int32_t value) const;
};

// Requests of the device layer's own, passed through the executor's request path.
struct OwnRequests {
    // Builds a request and passes it on; returns it (valid until its reply has been
    // handled), or null when the closed link refused it.
    std::function<RequestData*(int attrId, int valueType, uint8_t command, const void* value, int length)> build;
    // A request the part built, owned by the request path from then on.
    std::function<void(RequestData* data)> take;
    // As take, but sent at once after every request the thinning holds: for requests
    // whose order with the ones after them matters.
    std::function<void(RequestData* data)> takeUnthinned;

    RequestData* send(int attrId, int valueType, uint8_t command, const void* value = nullptr, int length = 0) const
    {
        return build(attrId, valueType, command, value, length);
    }
    // A read of the module's record, as send.
    RequestData* moduleRead(int module) const;
};

#endif // PARTSEAMS_H
