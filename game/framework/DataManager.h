#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "game/framework/BaseFuncManager.h"
#include "game/framework/GameData.h"

namespace game {

// The data service: preferences scoped to the active scene (its name followed by the key), plain
// keys, once-flags, and the game record. All of it is static; the component only builds the record.
class DataManager : public BaseFuncManager {
  public:
    static GameData gameData;

    void OnCreate() override;

    static int GetKey(std::string_view key);  // −1 when absent or no int (a whole float reads as one)
    static void SetKey(std::string_view key, int value);
    static float GetFloatKey(std::string_view key);  // 0 when absent
    static void SetFloatKey(std::string_view key, float value);
    static int GetCommonKey(std::string_view key);  // not scene-scoped; −1 when absent
    static void SetCommonKey(std::string_view key, int value);

    // Calls `action` exactly once: true the first time ever (and marks the key 1), afterwards true
    // while the key holds 1 and false for any other value. A key that holds no int (a damaged save)
    // is said and counts as the first time, without being marked; so does it for the other form.
    static void DoOnce(std::string_view key, const std::function<void(bool)>& action);
    // Runs `action` only the first time ever (the key is absent), logging "DoOnce" and the key.
    static void DoOnce(std::string_view key, const std::function<void()>& action);

    // With a record: stores its text form under "Data" and makes it current. Without: builds the
    // default record. Returns the current record.
    static GameData& UpdateData(const GameData* data = nullptr);
    static void GameDataInit();

    // The scene-scoped form of a key: the active scene's name immediately followed by the key. Made
    // once per key and scene, so the balance written at every hit costs no allocation.
    static const std::string& SceneKey(std::string_view key);
};

}  // namespace game
