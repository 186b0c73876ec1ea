// The precompiled header of cmake/MoskPrecompiledHeaders.cmake: what most sources include. Each
// group only where the target can see it (a core target has no Qt on its include path).
#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>
#if __has_include(<QtCore/QObject>)
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QTimer>
#include <QtCore/QVariant>
#endif
#if __has_include(<QtGui/QGuiApplication>)
#include <QtGui/QGuiApplication>
#endif
#if __has_include(<QtQml/QQmlEngine>)
#include <QtQml/QQmlEngine>
#include <QtQml/qqml.h>
#endif
#if __has_include(<QtQml/private/qqmlprivate_p.h>)
#include <QtQml/private/qqmlprivate_p.h>
#endif
#if __has_include(<QtQuick/QQuickItem>)
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#endif
