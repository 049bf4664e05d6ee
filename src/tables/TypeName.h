// Class names as the game reports them: namespaces joined with dots
// ("LocalModels.ModelImpl.Weapon_ItemModelImpl"), or the bare class name ("WeaponDataModule").
#pragma once

#include <string>
#include <typeinfo>

std::string FullTypeName(const std::type_info& type);
std::string ShortTypeName(const std::type_info& type);
