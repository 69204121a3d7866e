#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "game/economy/BaseUIManager.h"

namespace game {

// On the UI root: files every panel beneath it (inactive ones included) under its class name, once,
// at creation; panels are then found, shown and hidden by class.
class UIManager : public BaseBehaviour {
  public:
    std::vector<engine::Ref<BaseUIManager>> UIList;
    std::map<std::string, engine::Ref<BaseUIManager>, std::less<>> UIDic;
    static engine::Ref<UIManager> instance;

    void OnCreate() override;

    template <class T>
    static T& GetPanel() {
        static const std::string name = engine::ShortTypeName(typeid(T));  // named once, not per hit
        return static_cast<T&>(Find(name));
    }
    template <class T>
    static void ShowPanel() {
        GetPanel<T>().Show();
    }
    template <class T>
    static void HidePanel() {
        GetPanel<T>().Hide();
    }

  private:
    static BaseUIManager& Find(const std::string& className);
};

}  // namespace game
