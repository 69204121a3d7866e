#pragma once

namespace engine {

class Engine;

// A part of the engine that takes part in the frame (physics, tweens, animation, rendering...).
// The engine calls each stage of every subsystem in the order the subsystems were created.
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    // Subsystems at the edges of the frame (input, the preferences store) begin it before all the
    // others and end it after them, and are destroyed last.
    virtual bool AtFrameEdge() const { return false; }
    // First thing of a frame, once this frame's input is in: before any handler (interface events).
    virtual void BeginFrame() {}
    // Inside each fixed step, after the fixed-step handlers: simulate, then deliver contacts.
    virtual void PhysicsStep(float /*dt*/) {}
    virtual void AfterPhysicsStep() {}
    // After the frame handlers and delayed tasks.
    virtual void UpdateTweens() {}
    // After the tweens: sample animation, fire animation events, run the IK pass.
    virtual void Animate() {}
    // After the late-frame handlers.
    virtual void Render() {}
    // Last thing of a frame.
    virtual void EndFrame() {}
};

}  // namespace engine
