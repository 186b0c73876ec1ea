import QtQuick
import QtWebEngine
import Mosk.Web

// The page of one web tab. It reports its state to `tab` and asks it what to do with new
// windows, window closing and the page's dialogs. Pages open no window without a click,
// never hand an address of an unknown kind to the desktop, and show no error page of their
// own (the tab's view shows the failure). The page and its frames navigate only to the
// addresses PageAddresses allows (the profile's request guard refuses the rest of the
// requests).
WebEngineView {
    id: view
    required property WebTab tab
    // A press on the page gives the overlay the keyboard, as one on a text field does: the
    // panel cannot tell the page's fields from the rest of it.
    readonly property bool takesKeyboardOnPress: true
    // Keys the overlay holds for a page that is coming up wait until it is there.
    readonly property bool readyForKeys: !tab.isOpening

    settings.javascriptCanOpenWindows: false
    settings.errorPageEnabled: false
    settings.fullScreenSupportEnabled: false
    settings.unknownUrlSchemePolicy: WebEngineSettings.DisallowUnknownUrlSchemes

    // Runs `script`; a non-zero `token` gets the result back through the tab.
    function evaluate(script: string, token: int) {
        if (token === 0)
            runJavaScript(script)
        else
            runJavaScript(script, result => view.tab.pageScriptFinished(token, result))
    }
    // Finds `text` (all matches highlighted, the next one or, `backward`, the previous one
    // selected); empty text ends finding.
    function findInPage(text, backward) {
        if (text.length === 0) {
            findText("")
            return
        }
        findText(text, backward ? WebEngineView.FindBackward : 0)
    }
    onFindTextFinished: result => tab.pageFindFinished(result.numberOfMatches, result.activeMatch)
    // A dialog of the page closed: the keyboard goes back to the page.
    function handBackKeyboard() {
        tab.pageDialogClosed()
    }
    function paste() {
        triggerWebAction(WebEngineView.Paste)
    }

    onTitleChanged: tab.pageTitleChanged(title)
    onUrlChanged: tab.pageURLChanged(url)
    onLoadProgressChanged: tab.pageProgressChanged(loadProgress / 100)
    onCanGoBackChanged: tab.pageHistoryChanged(canGoBack, canGoForward)
    onCanGoForwardChanged: tab.pageHistoryChanged(canGoBack, canGoForward)
    onLoadingChanged: info => tab.pageLoadingChanged(loading, info.status, info.errorDomain, info.errorCode, info.url)
    onNewWindowRequested: request => {
        const page = tab.pageOpensWindow()
        if (page !== null)
            request.openIn(page)
    }
    onWindowCloseRequested: tab.pageClosesWindow()
    onNavigationRequested: request => {
        if (!tab.pageMayNavigate(request.url, request.isMainFrame))
            request.reject()
    }
    onJavaScriptDialogRequested: request => {
        request.accepted = true
        PageDialogs.show(request, view)
    }
    onFileDialogRequested: request => {
        request.accepted = true
        PageDialogs.chooseFiles(request, view)
    }
    onFullScreenRequested: request => request.reject()
    onRenderProcessTerminated: (terminationStatus, exitCode) => tab.pageProcessEnded()
}
