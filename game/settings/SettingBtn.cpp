/*
 * Runs the settings panel: one button folds the other images out and in, and two toggles flip the
 * sound and vibration switches. OnCreate folds the panel and wires the main button; OnStart
 * fetches the audio service, finds the toggles, shows their sprites and wires their clicks. The
 * audio service holds the switch state, so a click writes the flipped value there and picks the
 * sprite from what it reads back.
 */
#include "game/settings/SettingBtn.h"

#include "engine/core/Errors.h"
#include "engine/core/GameObject.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/framework/FuncManager.h"
#include "game/framework/NameCode.h"
#include "game/settings/AudioManager.h"

namespace game {

void SettingBtn::OnCreate() {
    BaseUIManager::OnCreate();
    isShow = false;
    bool hasOthers = false;
    for (const auto& image : imagelist)
        if (image && image->gameObject().name != NameCode::UISettingBtn) hasOthers = true;
    // Folding is skipped when the list holds nothing besides the main button.
    if (hasOthers) UIToScale({0, 0, 0}, NameCode::UISettingBtn);
    if (auto* button = GetComponent<engine::Button>()) button->AddListener([this] { ShowChildBtn(); });
}

void SettingBtn::OnStart() {
    // The click handlers use the service and the toggle references unchecked, so each is set
    // before the listener that needs it is added.
    audioManager = &FuncManager::GetManager<AudioManager>();
    engine::Button& soundToggle = Toggle(NameCode::UISound);
    sound = &soundToggle;
    ShowSprite(soundToggle, soundSprites, audioManager->soundSwitch(), "soundSprites");
    soundToggle.AddListener([this] { SoundSwitch(); });
    engine::Button& vibratorToggle = Toggle(NameCode::UIVibrator);
    vibrator = &vibratorToggle;
    vibratorToggle.AddListener([this] { VibratorSwitch(); });
    ShowSprite(vibratorToggle, vibratorSprites, audioManager->vibratorSwitch(), "vibratorSprites");
}

engine::Button& SettingBtn::Toggle(const char* name) {
    for (const auto& image : imagelist) {
        // The first image of that name decides: if it has no button the search ends with an error
        // instead of going on.
        if (!image || image->gameObject().name != name) continue;
        if (auto* button = image->GetComponent<engine::Button>()) return *button;
        throw engine::MissingReferenceError(std::string("SettingBtn: \"") + name + "\" has no button");
    }
    throw engine::MissingReferenceError(std::string("SettingBtn: no image \"") + name + "\" in the panel");
}

void SettingBtn::ShowSprite(engine::Button& toggle, const std::vector<std::string>& sprites, int value,
                            const char* what) {
    // The switches read 0 or 1 only, so two sprites always cover them.
    if (value < 0 || static_cast<size_t>(value) >= sprites.size())
        throw engine::MissingReferenceError(std::string("SettingBtn: ") + what + " has no sprite " +
                                            std::to_string(value));
    // The switch value is the index, so the off sprite must come first and the on sprite second.
    // The toggle's object needs an Image as well as its button.
    toggle.GetComponent<engine::Image>()->sprite = sprites[static_cast<size_t>(value)];
}

void SettingBtn::ShowChildBtn() {
    // isShow starts false, so the first click scales the images to 1 and the second back to 0.
    isShow = !isShow;
    const float scale = isShow ? 1.0f : 0.0f;
    UIToScale({scale, scale, scale}, NameCode::UISettingBtn);
}

void SettingBtn::SoundSwitch() {
    AudioManager& audio = *audioManager;
    // Subtracting from 1 swaps 0 and 1, which works because the switch reads as one of the two.
    // The setter also stores the value and refreshes the volumes.
    audio.soundSwitch(1 - audio.soundSwitch());
    ShowSprite(*sound, soundSprites, audio.soundSwitch(), "soundSprites");
}

void SettingBtn::VibratorSwitch() {
    AudioManager& audio = *audioManager;
    // This setter also switches the vibration service, so the change takes effect beyond the icon.
    audio.vibratorSwitch(1 - audio.vibratorSwitch());
    ShowSprite(*vibrator, vibratorSprites, audio.vibratorSwitch(), "vibratorSprites");
}

RA_COMPONENT(SettingBtn);

}  // namespace game
