/*
 * Builds the error line for a handler that failed, adding type and object path only for a
 * non-null, living component, since both are read through it.
 */
#include "engine/core/Dispatch.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void ReportHandlerFailure(std::string_view handler, const Component* where, std::string_view message) {
    std::string line;
    if (where && where->Alive()) {
        line.append(where->TypeName()).append(".").append(handler);
        line.append(" on ").append(where->gameObject().Path());
    } else {
        line.append(handler);
    }
    line.append(": ").append(message);
    Log::Error(line);
}

}  // namespace engine
