#pragma once
#include <string>
#include <vector>

#include "engine/scene/Reflect.h"
#include "game/economy/BaseUIManager.h"

namespace engine {
class Button;
}

namespace game {

class AudioManager;

// The settings button of the HUD: a gear ("SettingBtn") that folds the sound ("S-On-OFF") and
// vibration ("V-On-OFF") toggles out and in. Each toggle flips its switch on the audio service and
// shows the sprite of the new value: index 0 off, 1 on. The panel starts folded in.
class SettingBtn : public BaseUIManager {
  public:
    std::vector<std::string> soundSprites;     // [off, on]
    std::vector<std::string> vibratorSprites;  // [off, on]
    engine::Ref<engine::Button> sound;
    engine::Ref<engine::Button> vibrator;
    bool isShow = false;
    engine::Ref<AudioManager> audioManager;

    void OnCreate() override;
    void OnStart() override;

    void ShowChildBtn();
    void SoundSwitch();
    void VibratorSwitch();

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        BaseUIManager::Reflect(t);
        t.Field("soundSprites", &SettingBtn::soundSprites);
        t.Field("vibratorSprites", &SettingBtn::vibratorSprites);
        t.Field("sound", &SettingBtn::sound);
        t.Field("vibrator", &SettingBtn::vibrator);
        t.Field("isShow", &SettingBtn::isShow);
        t.Method("ShowChildBtn", &SettingBtn::ShowChildBtn);
        t.Method("SoundSwitch", &SettingBtn::SoundSwitch);
        t.Method("VibratorSwitch", &SettingBtn::VibratorSwitch);
    }

  private:
    // The first toggle image of that name and its button; throws when the panel lacks either.
    engine::Button& Toggle(const char* name);
    static void ShowSprite(engine::Button& toggle, const std::vector<std::string>& sprites, int value,
                           const char* what);
};

}  // namespace game
