/*
 * Describes the battle manager and the weapon classes to a component registry: a string name for
 * each, the base class where there is one, and the fields that can be set by name.
 * RegisterBattleComponents() is the entry point and runs the helpers from the base outward, so no
 * class is registered before the base it names. A new weapon kind needs its header above and an
 * entry in the helper of its family.
 */
#include "weapons/WeaponComponents.h"

#include "game/BattleManager.h"
#include "weapons/AircraftWeapon.h"
#include "weapons/BeamWeapon.h"
#include "weapons/ProjectileWeapon.h"
#include "weapons/WeaponEntity.h"
#include "weapons/WeaponEntity_ChuanTouDaoDan.h"
#include "weapons/WeaponEntity_ChuanTouJiGuang.h"
#include "weapons/WeaponEntity_Dragon.h"
#include "weapons/WeaponEntity_FeiDie.h"
#include "weapons/WeaponEntity_HanBingDan.h"
#include "weapons/WeaponEntity_HeBaoJi.h"
#include "weapons/WeaponEntity_HuoJianDan.h"
#include "weapons/WeaponEntity_JiGuang.h"
#include "weapons/WeaponEntity_JiXieBi.h"
#include "weapons/WeaponEntity_JuPaoZhanJi.h"
#include "weapons/WeaponEntity_LeiDianChui.h"
#include "weapons/WeaponEntity_LongXiaoFu.h"
#include "weapons/WeaponEntity_PaChong.h"
#include "weapons/WeaponEntity_ShanDian.h"
#include "weapons/WeaponEntity_SingleBullet.h"
#include "weapons/WeaponEntity_TNT.h"
#include "weapons/WeaponEntity_XuanFengDao.h"
#include "weapons/WeaponEntity_YunShi.h"
#include "weapons/WeaponEntity_ZhanDouJi.h"

namespace {

// Registered without a base class, unlike the weapon families below.
void RegisterBattleManager(engine::ComponentRegistry& registry) {
  registry.Register<BattleManager>("BattleManager")
      .Field("voxelModifier", &BattleManager::voxelModifier)
      .Field("heavenlyBodyRoot", &BattleManager::heavenlyBodyRoot)
      .Field("generateWeaponRoot", &BattleManager::generateWeaponRoot);
}

// Fields declared on the common base are listed once, here. Some matter only to certain families:
// ProjectileWeapon spins rotationObjArray at rotationSpeed, while BeamWeapon and AircraftWeapon
// override OnRotation() with an empty body. AircraftWeapon uses attackTriggerRange as its hover
// distance from the target.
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
  // The spin axis and the behaviour after a strike are not fields: they are private and fixed by
  // each kind's constructor, so they cannot be set by name.
  registry.Register<ProjectileWeapon, WeaponEntity>("ProjectileWeapon")
      .Field("boomEffectName", &ProjectileWeapon::boomEffectName);
  // The ten kinds from here to WeaponEntity_ChuanTouJiGuang register no fields of their own, only
  // a name and their base.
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
  // Member pointers are checked by the compiler, the name strings are not: renaming a member
  // breaks the build here, while a mistyped string compiles.
  registry.Register<WeaponEntity_Dragon, ProjectileWeapon>("WeaponEntity_Dragon")
      .Field("effect", &WeaponEntity_Dragon::effect)
      .Field("sphereCastRange", &WeaponEntity_Dragon::sphereCastRange);
  registry.Register<WeaponEntity_PaChong, ProjectileWeapon>("WeaponEntity_PaChong")
      .Field("animator", &WeaponEntity_PaChong::animator)
      .Field("sphereCastRange", &WeaponEntity_PaChong::sphereCastRange);
  // The second strike is described by its own fields, separate from the boomEffectName registered
  // on ProjectileWeapon.
  registry.Register<WeaponEntity_HanBingDan, ProjectileWeapon>("WeaponEntity_HanBingDan")
      .Field("delayAttackTime", &WeaponEntity_HanBingDan::delayAttackTime)
      .Field("secondAttackMultiple", &WeaponEntity_HanBingDan::secondAttackMultiple)
      .Field("secondBoom", &WeaponEntity_HanBingDan::secondBoom)
      .Field("secondBoomEffectName", &WeaponEntity_HanBingDan::secondBoomEffectName);
}

void RegisterBeams(engine::ComponentRegistry& registry) {
  // The strike interval is not among the fields, because BeamWeapon::OnMove() reads it from the
  // weapon's table row. The countdown and the touch flag are private running state and stay out as
  // well.
  registry.Register<BeamWeapon, WeaponEntity>("BeamWeapon")
      .Field("_lineRenderer", &BeamWeapon::_lineRenderer)
      .Field("_audioSource", &BeamWeapon::_audioSource)
      .Field("boomEffectName", &BeamWeapon::boomEffectName);
  registry.Register<WeaponEntity_JiGuang, BeamWeapon>("WeaponEntity_JiGuang")
      .Field("offsetSpeed", &WeaponEntity_JiGuang::offsetSpeed);
  // Adds no fields to those of the beam base.
  registry.Register<WeaponEntity_ShanDian, BeamWeapon>("WeaponEntity_ShanDian");
}

void RegisterAircraft(engine::ComponentRegistry& registry) {
  // AircraftWeapon has pure virtual methods, so no object of exactly this type can exist; the
  // entry describes the shared field and serves as the base of the four kinds below. The default
  // of delayReleaseTime comes from each kind's constructor, so there is no single value for the
  // family.
  registry.Register<AircraftWeapon, WeaponEntity>("AircraftWeapon")
      .Field("delayReleaseTime", &AircraftWeapon::delayReleaseTime);
  // The only aircraft kind here that registers a bullet prefab and its root instead of a line
  // renderer.
  registry.Register<WeaponEntity_ZhanDouJi, AircraftWeapon>("WeaponEntity_ZhanDouJi")
      .Field("attackInsert", &WeaponEntity_ZhanDouJi::attackInsert)
      .Field("attackTotal", &WeaponEntity_ZhanDouJi::attackTotal)
      .Field("bulletPrefabName", &WeaponEntity_ZhanDouJi::bulletPrefabName)
      .Field("bulletRoot", &WeaponEntity_ZhanDouJi::bulletRoot);
  // AircraftWeapon declares no boomEffectName, unlike ProjectileWeapon and BeamWeapon, so the
  // aircraft kinds that have one register it themselves. The same goes for the line renderer and
  // its origin.
  registry.Register<WeaponEntity_JuPaoZhanJi, AircraftWeapon>("WeaponEntity_JuPaoZhanJi")
      .Field("boomEffectName", &WeaponEntity_JuPaoZhanJi::boomEffectName)
      .Field("effect", &WeaponEntity_JuPaoZhanJi::effect)
      .Field("lineRenderer", &WeaponEntity_JuPaoZhanJi::lineRenderer)
      .Field("lineRendererOrigin", &WeaponEntity_JuPaoZhanJi::lineRendererOrigin)
      .Field("delayAttackTime", &WeaponEntity_JuPaoZhanJi::delayAttackTime)
      .Field("delayEffectTime", &WeaponEntity_JuPaoZhanJi::delayEffectTime);
  // Shares several field names with the kind above, but each entry binds the members of its own
  // class, so a change to one does not carry over to the other.
  registry.Register<WeaponEntity_HeBaoJi, AircraftWeapon>("WeaponEntity_HeBaoJi")
      .Field("boomEffectName", &WeaponEntity_HeBaoJi::boomEffectName)
      .Field("effect", &WeaponEntity_HeBaoJi::effect)
      .Field("lineRenderer", &WeaponEntity_HeBaoJi::lineRenderer)
      .Field("lineRendererOrigin", &WeaponEntity_HeBaoJi::lineRendererOrigin)
      .Field("delayAttackTime", &WeaponEntity_HeBaoJi::delayAttackTime)
      .Field("delayLineRendererReleaseTime", &WeaponEntity_HeBaoJi::delayLineRendererReleaseTime)
      .Field("animator", &WeaponEntity_HeBaoJi::animator)
      .Field("tweenAnimation", &WeaponEntity_HeBaoJi::tweenAnimation);
  // Has gatherTime in addition to the attack and line release delays, and names its effect field
  // attackEffect rather than effect.
  registry.Register<WeaponEntity_FeiDie, AircraftWeapon>("WeaponEntity_FeiDie")
      .Field("boomEffectName", &WeaponEntity_FeiDie::boomEffectName)
      .Field("lineRenderer", &WeaponEntity_FeiDie::lineRenderer)
      .Field("lineRendererOrigin", &WeaponEntity_FeiDie::lineRendererOrigin)
      .Field("delayAttackTime", &WeaponEntity_FeiDie::delayAttackTime)
      .Field("gatherTime", &WeaponEntity_FeiDie::gatherTime)
      .Field("delayLineRendererReleaseTime", &WeaponEntity_FeiDie::delayLineRendererReleaseTime)
      .Field("attackEffect", &WeaponEntity_FeiDie::attackEffect);
}

}  // namespace

// Keep RegisterBase() ahead of the three families, which all name WeaponEntity as their base.
void RegisterBattleComponents(engine::ComponentRegistry& registry) {
  RegisterBattleManager(registry);
  RegisterBase(registry);
  RegisterProjectiles(registry);
  RegisterBeams(registry);
  RegisterAircraft(registry);
}
