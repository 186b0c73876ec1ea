import QtQuick
import QtWebEngine
import Mosk.Web

// The page of one web tab. It reports its state to `tab` and asks it what to do with new
// windows, window closing and the page's dialogs. Pages open no window without a click,
// never hand an address of an unknown kind to the desktop, and show no error page of their
// own (the tab's view shows the failure).
WebEngineView {
    id: view
    required property WebTab tab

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
    function paste() {
        triggerWebAction(WebEngineView.Paste)
    }

    onTitleChanged: tab.pageTitleChanged(title)
    onUrlChanged: tab.pageURLChanged(url)
    onLoadProgressChanged: tab.pageProgressChanged(loadProgress / 100)
    onCanGoBackChanged: tab.pageHistoryChanged(canGoBack, canGoForward)
    onCanGoForwardChanged: tab.pageHistoryChanged(canGoBack, canGoForward)
    onLoadingChanged: info => tab.pageLoadingChanged(loading, info.status, info.errorDomain, info.errorCode)
    onNewWindowRequested: request => {
        const page = tab.pageOpensWindow()
        if (page !== null)
            request.openIn(page)
    }
    onWindowCloseRequested: tab.pageClosesWindow()
    onJavaScriptDialogRequested: request => {
        request.accepted = true
        PageDialogs.show(request, view)
    }
    onFileDialogRequested: request => {
        request.accepted = true
        PageDialogs.chooseFiles(request, view)
    }
    onFullScreenRequested: request => request.reject()
}
