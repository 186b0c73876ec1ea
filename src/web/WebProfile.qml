import QtQuick
import QtWebEngine

// The one profile of every web tab: persistent storage and cookies in `storageFolder`, the
// HTTP cache in `cacheFolder`, WebEngine's user agent with `userAgentSuffix` appended.
// Downloads are refused: nothing here accepts a download request, so WebEngine cancels it
// and writes nothing to disk; the user is told (`configuration`, the WebConfiguration).
WebEngineProfile {
    required property string storageFolder
    required property string cacheFolder
    required property string userAgentSuffix
    required property QtObject configuration

    storageName: "Web"
    offTheRecord: false
    persistentStoragePath: storageFolder
    cachePath: cacheFolder
    httpCacheType: WebEngineProfile.DiskHttpCache
    persistentCookiesPolicy: WebEngineProfile.AllowPersistentCookies

    Component.onCompleted: httpUserAgent = httpUserAgent + " " + userAgentSuffix
    onDownloadRequested: download => {
        const name = download.suggestedFileName
        download.cancel()
        configuration.tellDownloadRefused(name)
    }
}
