#include "Views/Common/PreparedTextDocuments.h"

#include "Platform/Async.h"

#include <QCoreApplication>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTextDocument>

QFuture<std::shared_ptr<PreparedTextDocuments>> PreparedTextDocuments::prepare(QList<std::pair<QString, QFont>> texts)
{
    QThread *gui = QCoreApplication::instance()->thread();
    // One task per text, so the longest one sets the time, not their sum.
    QList<QFuture<QTextDocument *>> parts;
    for (auto &[text, font] : texts) {
        parts << Async::run([text = std::move(text), font = font, gui] {
            auto *document = new QTextDocument;
            document->setDocumentLayout(new QPlainTextDocumentLayout(document));
            document->setDefaultFont(font);
            document->setPlainText(text);
            // An editor taking the document sets its width, which visits every block and makes
            // each one's text layout on the first visit: made here, the GUI thread only clears them.
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
                block.layout();
            document->moveToThread(gui);
            return document;
        });
    }
    return QtFuture::whenAll(parts.begin(), parts.end()).then([](const QList<QFuture<QTextDocument *>> &done) {
        std::shared_ptr<PreparedTextDocuments> prepared(new PreparedTextDocuments);
        for (const QFuture<QTextDocument *> &part : done)
            prepared->m_documents.push_back(part.result());
        return prepared;
    });
}

PreparedTextDocuments::~PreparedTextDocuments()
{
    // Those never installed; they live in the GUI thread, and this may end elsewhere.
    for (QTextDocument *document : m_documents) {
        if (document)
            document->deleteLater();
    }
}

void PreparedTextDocuments::install(int index, QPlainTextEdit *editor)
{
    QTextDocument *document = std::exchange(m_documents.at(size_t(index)), nullptr);
    if (!document)
        return;
    // The editor frees its own first document as it takes another; one given here is ours.
    const QPointer<QTextDocument> previous = editor->document();
    document->setParent(editor);
    editor->setDocument(document);
    if (previous && previous->parent() == editor)
        previous->deleteLater();
}
