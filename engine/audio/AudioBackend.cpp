/*
 * Hands out voice ids from one process-wide counter, starting at 1 because 0 means no voice.
 */
#include "engine/audio/AudioBackend.h"

namespace engine {

uint64_t AudioBackend::NextVoiceId() {
    static uint64_t next = 0;
    return ++next;
}

}  // namespace engine
