#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>

namespace mosk {

class SpeechRecognizer;

// The languages voice following can listen in: the locales of the speech models installed, as
// {identifier, title}, sorted by title, the locale's name in the user's language ("English
// (United States)"), or its identifier when it has no name. Read when the object is made, from
// the engine's speech recogniser. Main thread only.
class VoiceLanguages : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantList locales READ locales NOTIFY localesChanged)

public:
    using QObject::QObject;

    const QVariantList& locales() const { return m_locales; }

    // The recogniser's locales as above (`identifiers` as the recogniser gives them).
    static QVariantList sorted(const QStringList& identifiers);

    void classBegin() override {}
    void componentComplete() override;

signals:
    void localesChanged();

private:
    QVariantList m_locales;
};

}  // namespace mosk
