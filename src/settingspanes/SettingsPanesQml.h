#pragma once

#include "LoginItem.h"
#include "QmlServices.h"
#include "SettingsAbout.h"
#include "WebsiteData.h"

// QML sees the login item, the settings list's About facts and the website data as the
// singletons LoginItem, SettingsAbout and WebsiteData (module Mosk.SettingsPanes).
namespace mosk::qml {

MOSK_QML_SINGLETON(mosk::LoginItem, LoginItem)
MOSK_QML_SINGLETON(mosk::SettingsAbout, SettingsAbout)
MOSK_QML_SINGLETON(mosk::WebsiteData, WebsiteData)

}  // namespace mosk::qml
