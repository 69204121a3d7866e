#pragma once
#include "engine/scene/Reflect.h"
#include "game/economy/BaseUIManager.h"
#include "game/economy/SavedValues.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game {

// The shop: "Add" buys a worker for the first empty close slot, "Merge" merges a pair, "Earning"
// raises the earnings ratio by 0.2. Each purchase pays its price and raises it by the button's
// factor, which becomes 1.03 once the button's purchase count reaches its maximum. A button is
// enabled only while the balance covers its price and the slots allow its action.
class UpgradePanel : public BaseUIManager {
  public:
    engine::Ref<engine::Button> btn_AddPeople;
    engine::Ref<engine::Text> needMoney_AddPeople;
    // The scene sets the prices; without it they are 1, which the rules for saved prices take.
    float AddPeopleNowMoney = 1;
    int addPeopleLeve1 = 0;
    int maxaddPeopleLeve1 = 0;
    float AddPeopleratio = 1;

    engine::Ref<engine::Button> btn_MergePeople;
    engine::Ref<engine::Text> needMoney_MergePeople;
    float MergePeopleNowMoney = 1;
    int mergePeopleLeve1 = 0;
    int maxmergePeopleLeve1 = 0;
    float MergePeopleratio = 1;

    engine::Ref<engine::Button> btn_Earning;
    engine::Ref<engine::Text> needMoney_Earning;
    float EarningNowMoney = 1;
    int earningLeve1 = 0;
    int maxearningLeve1 = 0;
    float MoneyRatio = 1;
    float Earningratio = 1;

    // Replaces the panel base's creation: binds the three buttons, collects no element lists.
    void OnCreate() override;
    void OnStart() override { Init(); }

    void Init();
    void UpadteUpgradePanel();
    // Lights each button by its price against the balance. The balance's change lights them while a
    // purchase is paid, against the price just paid: a purchase lights them again against its raised
    // price, so a button never stays lit for a price the balance no longer covers.
    void RefreshButtons();
    void UpgradeAdd();
    void UpgradeMerge();
    void UpgradeMoneyValue();

    // price × factor in single precision, truncated toward zero to a 32-bit integer (saturating).
    static float RaisePrice(float price, float factor);

    template <class S>
    static void Reflect(engine::TypeBuilder<S>& t) {
        // Prices, factors and the ratio follow the rules their saved values do.
        using SavedValues::Kind;
        t.Field("btn_AddPeople", &UpgradePanel::btn_AddPeople);
        t.Field("needMoney_AddPeople", &UpgradePanel::needMoney_AddPeople);
        t.Field("AddPeopleNowMoney", &UpgradePanel::AddPeopleNowMoney, SavedValues::Rule<Kind::Price>);
        t.Field("addPeopleLeve1", &UpgradePanel::addPeopleLeve1);
        t.Field("maxaddPeopleLeve1", &UpgradePanel::maxaddPeopleLeve1);
        t.Field("AddPeopleratio", &UpgradePanel::AddPeopleratio, SavedValues::Rule<Kind::Factor>);
        t.Field("btn_MergePeople", &UpgradePanel::btn_MergePeople);
        t.Field("needMoney_MergePeople", &UpgradePanel::needMoney_MergePeople);
        t.Field("MergePeopleNowMoney", &UpgradePanel::MergePeopleNowMoney, SavedValues::Rule<Kind::Price>);
        t.Field("mergePeopleLeve1", &UpgradePanel::mergePeopleLeve1);
        t.Field("maxmergePeopleLeve1", &UpgradePanel::maxmergePeopleLeve1);
        t.Field("MergePeopleratio", &UpgradePanel::MergePeopleratio, SavedValues::Rule<Kind::Factor>);
        t.Field("btn_Earning", &UpgradePanel::btn_Earning);
        t.Field("needMoney_Earning", &UpgradePanel::needMoney_Earning);
        t.Field("EarningNowMoney", &UpgradePanel::EarningNowMoney, SavedValues::Rule<Kind::Price>);
        t.Field("earningLeve1", &UpgradePanel::earningLeve1);
        t.Field("maxearningLeve1", &UpgradePanel::maxearningLeve1);
        t.Field("MoneyRatio", &UpgradePanel::MoneyRatio, SavedValues::Rule<Kind::Ratio>);
        t.Field("Earningratio", &UpgradePanel::Earningratio, SavedValues::Rule<Kind::Factor>);
    }

  private:
    void SetPriceText(engine::Text& text, float price);
};

}  // namespace game
