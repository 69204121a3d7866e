#pragma once
#include <exception>
#include <string_view>

namespace engine {

class Component;

// The single point where the engine calls into game code. A handler that throws is logged as
// "<Type>.<handler> on <object path>: <message>" and stops alone; the caller carries on.
void ReportHandlerFailure(std::string_view handler, const Component* where, std::string_view message);

template <class F>
bool Guard(std::string_view handler, const Component* where, F&& call) noexcept {
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        ReportHandlerFailure(handler, where, e.what());
    } catch (...) {
        ReportHandlerFailure(handler, where, "unknown exception");
    }
    return false;
}

}  // namespace engine
