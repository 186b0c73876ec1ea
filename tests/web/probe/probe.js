document.title = 'qrc ran';
