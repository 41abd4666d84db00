#pragma once

#include <QFont>
#include <QFuture>
#include <QList>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QPlainTextEdit;
class QTextDocument;

// Plain texts laid into documents off the GUI thread, for editors to take whole: setting a
// long text with setPlainText holds the GUI thread for the whole insertion (a 20,000-line
// file takes a large part of a second), building the document in the pool does not.
class PreparedTextDocuments
{
public:
    // One document per text, each in its font with the plain-text layout, built in the pool
    // and handed to the GUI thread.
    static QFuture<std::shared_ptr<PreparedTextDocuments>> prepare(QList<std::pair<QString, QFont>> texts);

    ~PreparedTextDocuments();
    PreparedTextDocuments(const PreparedTextDocuments &) = delete;
    PreparedTextDocuments &operator=(const PreparedTextDocuments &) = delete;

    // Gives the editor the document of the text at `index` (once; on the GUI thread). The
    // editor owns it from then on; a document installed here before is freed.
    void install(int index, QPlainTextEdit *editor);

private:
    PreparedTextDocuments() = default;
    std::vector<QTextDocument *> m_documents;
};
