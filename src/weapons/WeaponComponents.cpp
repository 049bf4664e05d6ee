#include "weapons/WeaponComponents.h"

#include "game/BattleManager.h"
#include "weapons/BeamWeapon.h"
#include "weapons/ProjectileWeapon.h"
#include "weapons/WeaponEntity.h"
#include "weapons/WeaponEntity_ChuanTouDaoDan.h"
#include "weapons/WeaponEntity_ChuanTouJiGuang.h"
#include "weapons/WeaponEntity_Dragon.h"
#include "weapons/WeaponEntity_HanBingDan.h"
#include "weapons/WeaponEntity_HuoJianDan.h"
#include "weapons/WeaponEntity_JiGuang.h"
#include "weapons/WeaponEntity_JiXieBi.h"
#include "weapons/WeaponEntity_LeiDianChui.h"
#include "weapons/WeaponEntity_LongXiaoFu.h"
#include "weapons/WeaponEntity_PaChong.h"
#include "weapons/WeaponEntity_ShanDian.h"
#include "weapons/WeaponEntity_SingleBullet.h"
#include "weapons/WeaponEntity_TNT.h"
#include "weapons/WeaponEntity_XuanFengDao.h"
#include "weapons/WeaponEntity_YunShi.h"

namespace {

void RegisterBattleManager(engine::ComponentRegistry& registry) {
  registry.Register<BattleManager>("BattleManager")
      .Field("voxelModifier", &BattleManager::voxelModifier)
      .Field("heavenlyBodyRoot", &BattleManager::heavenlyBodyRoot)
      .Field("generateWeaponRoot", &BattleManager::generateWeaponRoot);
}

void RegisterBase(engine::ComponentRegistry& registry) {
  registry.Register<WeaponEntity>("WeaponEntity")
      .Field("attackTriggerRange", &WeaponEntity::attackTriggerRange)
      .Field("rotationObjArray", &WeaponEntity::rotationObjArray)
      .Field("rotationSpeed", &WeaponEntity::rotationSpeed)
      .Field("stopDistance", &WeaponEntity::stopDistance)
      .Field("attackTriggerArray", &WeaponEntity::attackTriggerArray)
      .Field("shootSoundName", &WeaponEntity::shootSoundName)
      .Field("boomSound", &WeaponEntity::boomSound);
}

void RegisterProjectiles(engine::ComponentRegistry& registry) {
  registry.Register<ProjectileWeapon, WeaponEntity>("ProjectileWeapon")
      .Field("boomEffectName", &ProjectileWeapon::boomEffectName);
  registry.Register<WeaponEntity_HuoJianDan, ProjectileWeapon>("WeaponEntity_HuoJianDan");
  registry.Register<WeaponEntity_JiXieBi, ProjectileWeapon>("WeaponEntity_JiXieBi");
  registry.Register<WeaponEntity_SingleBullet, ProjectileWeapon>("WeaponEntity_SingleBullet");
  registry.Register<WeaponEntity_LeiDianChui, ProjectileWeapon>("WeaponEntity_LeiDianChui");
  registry.Register<WeaponEntity_TNT, ProjectileWeapon>("WeaponEntity_TNT");
  registry.Register<WeaponEntity_YunShi, ProjectileWeapon>("WeaponEntity_YunShi");
  registry.Register<WeaponEntity_ChuanTouDaoDan, ProjectileWeapon>("WeaponEntity_ChuanTouDaoDan");
  registry.Register<WeaponEntity_XuanFengDao, ProjectileWeapon>("WeaponEntity_XuanFengDao");
  registry.Register<WeaponEntity_LongXiaoFu, ProjectileWeapon>("WeaponEntity_LongXiaoFu");
  registry.Register<WeaponEntity_ChuanTouJiGuang, ProjectileWeapon>("WeaponEntity_ChuanTouJiGuang");
  registry.Register<WeaponEntity_Dragon, ProjectileWeapon>("WeaponEntity_Dragon")
      .Field("effect", &WeaponEntity_Dragon::effect)
      .Field("sphereCastRange", &WeaponEntity_Dragon::sphereCastRange);
  registry.Register<WeaponEntity_PaChong, ProjectileWeapon>("WeaponEntity_PaChong")
      .Field("animator", &WeaponEntity_PaChong::animator)
      .Field("sphereCastRange", &WeaponEntity_PaChong::sphereCastRange);
  registry.Register<WeaponEntity_HanBingDan, ProjectileWeapon>("WeaponEntity_HanBingDan")
      .Field("delayAttackTime", &WeaponEntity_HanBingDan::delayAttackTime)
      .Field("secondAttackMultiple", &WeaponEntity_HanBingDan::secondAttackMultiple)
      .Field("secondBoom", &WeaponEntity_HanBingDan::secondBoom)
      .Field("secondBoomEffectName", &WeaponEntity_HanBingDan::secondBoomEffectName);
}

void RegisterBeams(engine::ComponentRegistry& registry) {
  registry.Register<BeamWeapon, WeaponEntity>("BeamWeapon")
      .Field("_lineRenderer", &BeamWeapon::_lineRenderer)
      .Field("_audioSource", &BeamWeapon::_audioSource)
      .Field("boomEffectName", &BeamWeapon::boomEffectName);
  registry.Register<WeaponEntity_JiGuang, BeamWeapon>("WeaponEntity_JiGuang")
      .Field("offsetSpeed", &WeaponEntity_JiGuang::offsetSpeed);
  registry.Register<WeaponEntity_ShanDian, BeamWeapon>("WeaponEntity_ShanDian");
}

}  // namespace

void RegisterBattleComponents(engine::ComponentRegistry& registry) {
  RegisterBattleManager(registry);
  RegisterBase(registry);
  RegisterProjectiles(registry);
  RegisterBeams(registry);
}
