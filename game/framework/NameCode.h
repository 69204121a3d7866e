/*
 * Gathers fixed strings and layer numbers as compile-time constants, so that code refers to a name
 * the compiler checks instead of repeating a literal. The values are matched against data outside
 * the code, such as stored keys and template names, so a constant can be renamed together with its
 * uses while its value has to stay equal to its counterpart, letter case included. The strings are
 * plain character pointers: compare them as text, since == between two of them compares addresses.
 * Some constants share one value, so a value alone does not tell which constant was meant.
 */
#pragma once
// Every key, pool name, template name, object name, animation parameter and layer number the game
// spells. Stored keys are the game's save format: never change a value.

namespace game {

struct NameCode {
    // Rules out NameCode{} as well, since a type with a declared constructor is no aggregate in
    // C++20; the struct serves only as a scope.
    NameCode() = delete;

    // Preferences keys
    static constexpr const char* PreleveNo = "leveNo";
    // The Pre prefix belongs to the constant only; the stored key is the bare text.
    static constexpr const char* PreCameraTarget = "CameraTarget";
    static constexpr const char* PreData = "Data";
    static constexpr const char* PreSound = "sound";
    static constexpr const char* PreVibrator = "vibrator";
    static constexpr const char* PreTotalMoney = "TotalMoney";
    // From here to the end of the group the constants have no prefix and are spelled exactly like
    // their stored keys.
    static constexpr const char* AddPeopleNowMoney = "AddPeopleNowMoney";
    static constexpr const char* MergePeopleNowMoney = "MergePeopleNowMoney";
    static constexpr const char* EarningNowMoney = "EarningNowMoney";
    static constexpr const char* MoneyRatio = "MoneyRatio";
    // This key and the next two start in lower case and end in the digit 1, not the letter l.
    // Another spelling would address a different key and miss the value already saved.
    static constexpr const char* addPeopleLeve1 = "addPeopleLeve1";
    static constexpr const char* mergePeopleLeve1 = "mergePeopleLeve1";
    static constexpr const char* earningLeve1 = "earningLeve1";
    // Three t's in the constant and in the value; the stored key has to keep them.
    static constexpr const char* Nowbuttton = "Nowbuttton";

    // Worker slot keys
    static constexpr const char* UpperRightPoint = "UpperRightPoint";
    static constexpr const char* UpperLeftPoint = "UpperLeftPoint";
    static constexpr const char* DownRightPoint = "DownRightPoint";
    static constexpr const char* DownLeftPoint = "DownLeftPoint";
    // The four corners return with Remote in front, while the two middle points exist only in the
    // Remote form: four plain keys against six Remote ones.
    static constexpr const char* RemoteUpperRightPoint = "RemoteUpperRightPoint";
    static constexpr const char* RemoteUpperLeftPoint = "RemoteUpperLeftPoint";
    static constexpr const char* RemoteDownRightPoint = "RemoteDownRightPoint";
    static constexpr const char* RemoteDownLeftPoint = "RemoteDownLeftPoint";
    static constexpr const char* RemoteRightMidPoint = "RemoteRightMidPoint";
    static constexpr const char* RemoteLeftMidPoint = "RemoteLeftMidPoint";

    // Pool template names
    static constexpr const char* PoolCoin = "Coin";
    // LPoolManager finds a pool by the exact name of its template object. "UICoin" finds its pool,
    // whereas "uicoin" would be another key and make Release throw MissingKeyError.
    static constexpr const char* PoolUICoin = "UICoin";
    static constexpr const char* PoolUIMoney = "UIMoney";
    static constexpr const char* PoolMoney = "Money";
    static constexpr const char* PoolUIFallMoney = "UIFallMoney";
    static constexpr const char* PoolBall = "Ball";
    static constexpr const char* PoolBaseballBit = "BaseballBit";
    static constexpr const char* PoolShuriken = "Shuriken";
    static constexpr const char* PoolAxe = "Axe";
    static constexpr const char* PoolCleaver = "Cleaver";
    static constexpr const char* PoolGrenade = "Grenade";
    static constexpr const char* PoolHatchet = "Hatchet";
    static constexpr const char* PoolKnife = "Knife";
    static constexpr const char* PoolRevolver = "Revolver";
    static constexpr const char* PoolShurikenBig = "ShurikenBig";
    static constexpr const char* PoolAddMoneyText = "AddMoneyText";
    static constexpr const char* PoolExplosionFireballFire = "ExplosionFireballFire";
    static constexpr const char* PoolCylinder = "Cylinder";
    // This name and AIUP belong to the pool group although their constants lack the Pool prefix.
    static constexpr const char* BloodDripping = "BloodDripping";
    static constexpr const char* AIUP = "AIUP";

    // Worker template names
    static constexpr const char* AIBaseballBit = "AIBaseballBit";
    // Each of the ten worker names is "AI" followed by a pool template name from the group above,
    // as "AI" + "Axe" gives "AIAxe". Renaming one side alone breaks that pairing.
    static constexpr const char* AIAxe = "AIAxe";
    static constexpr const char* AIKnife = "AIKnife";
    static constexpr const char* AICylinder = "AICylinder";
    static constexpr const char* AIGrenade = "AIGrenade";
    static constexpr const char* AIHatchet = "AIHatchet";
    static constexpr const char* AIShurikenBig = "AIShurikenBig";
    static constexpr const char* AIShuriken = "AIShuriken";
    static constexpr const char* AIRevolver = "AIRevolver";
    static constexpr const char* AICleaver = "AICleaver";

    // Interface object names
    static constexpr const char* UISettingBtn = "SettingBtn";
    // The mixed case is part of the name, "On" but "OFF", here and in the next value.
    static constexpr const char* UISound = "S-On-OFF";
    static constexpr const char* UIVibrator = "V-On-OFF";
    static constexpr const char* UIProcess = "Process";
    static constexpr const char* UIUpgradeBtn = "UpgradeBtn";
    static constexpr const char* UICloseBtn = "CloseBtn";
    static constexpr const char* UINeedGoodsTips = "NeedGoodsTips";
    static constexpr const char* UIGoodsIcon = "GoodsIcon";
    static constexpr const char* UIGoodsCount = "GoodsCount";
    static constexpr const char* UICoinCount = "CoinCount";
    static constexpr const char* UIMilkCount = "MilkCount";
    static constexpr const char* UIMoneyIcon = "MoneyIcon";
    static constexpr const char* UIMoneyCount = "MoneyCount";
    static constexpr const char* UICount = "Count";
    static constexpr const char* UIImage = "Image";
    static constexpr const char* UIImgTips = "ImgTips";
    static constexpr const char* UITextTips = "TextTips";
    // Same text as UICloseBtn, so start a search by this name beneath the right panel:
    // SearchUtils::LFirstOrDefault returns the first match depth-first, which from higher up could
    // be the other button.
    static constexpr const char* ShopPan_CloseBtn = "CloseBtn";
    static constexpr const char* ShopPan_SpeedBtn = "Speed_Btn";
    // The constant drops the Btn that its value keeps, and so does ShopPan_Tools.
    static constexpr const char* ShopPan_Capacity = "Capacity_Btn";
    static constexpr const char* ShopPan_Tools = "Tools_Btn";

    // Sound source names
    static constexpr const char* SoundCoin = "coin";
    // Lower case keeps this name distinct from the pool template "Coin" in any exact comparison.
    static constexpr const char* SoundDenied = "denied";
    static constexpr const char* SoundEngine = "engine";
    static constexpr const char* SoundPickup = "pickup";
    static constexpr const char* SoundRecycle = "recycle";
    static constexpr const char* SoundSmash = "smash";
    static constexpr const char* SoundUpgrade = "upgrade";
    static constexpr const char* SoundGlassbreak = "glassbreak";

    // Animation parameters
    static constexpr const char* AAttack = "Attack";
    static constexpr const char* AWalk = "Walk";
    static constexpr const char* ASite = "Site";
    static constexpr const char* ASleep = "Sleep";
    static constexpr const char* ARun = "Run";
    static constexpr const char* AFly = "Fly";
    // GameData::ToJson writes a "Speed" member too, but from its own literal, so a change here
    // does not reach the record.
    static constexpr const char* ASpeed = "Speed";
    static constexpr const char* ACarryState = "CarryState";

    // Physics layers
    static constexpr int LayerDefault = 0;
    // These are layer indices, not bit masks. Where a mask is needed, layer 6 becomes 1 << 6 = 64;
    // passing 6 itself would select layers 1 and 2.
    static constexpr int LayerTransparentFX = 1;
    static constexpr int LayerIgnoreRaycast = 2;
    static constexpr int LayerGround = 3;
    static constexpr int LayerWater = 4;
    static constexpr int LayerUI = 5;
    static constexpr int LayerRagdoll = 6;

    // Tags and object names
    static constexpr const char* Player = "Player";
    // A text name, separate from the number LayerRagdoll; neither is derived from the other.
    static constexpr const char* Ragdoll = "Ragdoll";
    static constexpr const char* FinishLine = "FinishLine";
    static constexpr const char* End = "End";
    static constexpr const char* ObjWSJoystick = "WSJoystick";

    // Others
    static constexpr const char* GADefault_Enable = "Enable";
    // Equal to GADefault_Enable but written out separately, so changing one leaves the other as it
    // was.
    static constexpr const char* GAEnable = "Enable";
    static constexpr const char* GADisable = "Disable";
    static constexpr const char* GAKeyAIWorker = "Worker";
    static constexpr const char* GAKeyOtherPrice = "OtherPrice";
    static constexpr const char* GAKeyAICornFarmer = "CornFarmer";
    static constexpr const char* GAProNavigationManager = "NavigationManager";
    static constexpr const char* Scene_Excessive = "ExcessiveScene";
    static constexpr const char* PIsEnable = "IsEnable";
    static constexpr const char* PCost = "Cost";
    static constexpr const char* PStep = "Step";
    static constexpr const char* PGA = "GA";
    static constexpr const char* SMelt = "Melt";
    static constexpr const char* SShatter = "Shatter";
    static constexpr const char* SSum = "Sum";
    // Same text as UICount, again as an independent literal.
    static constexpr const char* SCount = "Count";
};

}  // namespace game
