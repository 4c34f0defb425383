// The document template: its string's parts and the documents it makes, opens and closes.
#include "platform/mfc/afxdoc.h"

#include <algorithm>

// Splits the template's string into parts, then makes, finds and closes documents. MakeDocument
// builds a document with its first view and stores the pair once the document has accepted;
// lookups then compare the stored pointers or paths. The template owns documents and views, while
// a document merely points to its views, so closing detaches and destroys views before their
// document.
CDocTemplate::CDocTemplate(UINT resourceId, std::string docString, DocumentMaker makeDocument,
                           ViewMaker makeView)
    : resourceId_(resourceId), makeDocument_(std::move(makeDocument)), makeView_(std::move(makeView)) {
    std::size_t start = 0;
    for (;;) {
        // Empty parts are kept so that later ones stay at their index: "a\n\nb" gives "a", "" and
        // "b". An empty string gives one empty part.
        const std::size_t end = docString.find('\n', start);
        parts_.push_back(docString.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
}

CDocTemplate::~CDocTemplate() {
    CloseAllDocuments();
}

BOOL CDocTemplate::GetDocString(std::string& text, DocStringIndex index) const {
    const auto part = static_cast<std::size_t>(index);
    text = part < parts_.size() ? parts_[part] : std::string();
    return text.empty() ? FALSE : TRUE;
}

CDocument* CDocTemplate::GetDocument(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < documents_.size()
               ? documents_[static_cast<std::size_t>(index)].document.get()
               : nullptr;
}

// Documents without a path are passed over, so an untitled one is never the answer.
CDocument* CDocTemplate::FindDocument(const std::string& path) const {
    for (const Entry& entry : documents_)
        if (!entry.document->GetPathName().empty() && AfxComparePath(entry.document->GetPathName(), path))
            return entry.document.get();
    return nullptr;
}

CView* CDocTemplate::GetView(const CDocument* document) const {
    for (const Entry& entry : documents_)
        if (entry.document.get() == document) return entry.view.get();
    return nullptr;
}

CView* CDocTemplate::CreateNewView(CDocument* document) {
    for (Entry& entry : documents_) {
        if (entry.document.get() != document) continue;
        std::unique_ptr<CView> view = makeView_ ? makeView_() : nullptr;
        if (view == nullptr) return nullptr;
        document->AddView(view.get());
        entry.moreViews.push_back(std::move(view));
        return entry.moreViews.back().get();
    }
    return nullptr;
}

// Looks through the additional views alone; the first view stays until its document closes.
// Erasing destroys the view, whose destructor detaches it from the document.
BOOL CDocTemplate::RemoveView(CView* view) {
    for (Entry& entry : documents_) {
        const auto found = std::ranges::find_if(
            entry.moreViews, [&](const std::unique_ptr<CView>& more) { return more.get() == view; });
        if (found == entry.moreViews.end()) continue;
        entry.moreViews.erase(found);
        return TRUE;
    }
    return FALSE;
}

CDocument* CDocTemplate::MakeDocument(LPCSTR path) {
    if (!makeDocument_) return nullptr;
    // Local until the end: each early return destroys the entry, the views before the document
    // because members go in reverse order.
    Entry entry{makeDocument_(), nullptr, {}};
    if (entry.document == nullptr) return nullptr;
    if (makeView_) {
        entry.view = makeView_();
        if (entry.view != nullptr) entry.document->AddView(entry.view.get());
    }
    if (path == nullptr) {
        // The base OnNewDocument clears the title; a document that sets its own there keeps it and
        // uses up no number.
        if (!entry.document->OnNewDocument()) return nullptr;
        // A refused document takes no number.
        if (entry.document->GetTitle().empty()) {
            std::string name;
            GetDocString(name, docName);
            // Counted up before use: with the name "Map" and a count of 0 the title is "Map1".
            // Closing a document does not give its number back.
            entry.document->SetTitle(name + std::to_string(++untitledCount_));
        }
    } else {
        if (!entry.document->OnOpenDocument(path)) return nullptr;
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(path);
    }
    documents_.push_back(std::move(entry));
    return documents_.back().document.get();
}

BOOL CDocTemplate::CloseDocument(CDocument* document) {
    const auto found = std::ranges::find_if(
        documents_, [&](const Entry& entry) { return entry.document.get() == document; });
    if (found == documents_.end()) return FALSE;
    // Taken out of the list before OnCloseDocument runs, so lookups made during the closing no
    // longer find the document.
    Entry closed = std::move(*found);
    documents_.erase(found);
    closed.document->OnCloseDocument();
    // The views go first, leaving their document, then the document.
    closed.moreViews.clear();
    closed.view.reset();
    closed.document.reset();
    return TRUE;
}

void CDocTemplate::CloseAllDocuments() {
    while (!documents_.empty()) CloseDocument(documents_.back().document.get());
}

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR path) {
    return MakeDocument(path);
}
