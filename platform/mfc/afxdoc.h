// The document template: which document, view and names the program's files have, and the documents
// made or opened through it. The application owns its templates and reaches documents through them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/afxwin.h"

// Whether two paths name the same file: letters compared without regard to case.
BOOL AfxComparePath(const std::string& a, const std::string& b);

class CDocTemplate {
  public:
    // The parts of the document string, in its order: "title\nname\nnew name\nfilter\n.ext\ntype id\ntype".
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    using DocumentMaker = std::function<std::unique_ptr<CDocument>()>;
    using ViewMaker = std::function<std::unique_ptr<CView>()>;

    // `docString` is the template's string (resource `resourceId`); each new document is made by
    // `makeDocument` and shown in one view made by `makeView`.
    CDocTemplate(UINT resourceId, std::string docString, DocumentMaker makeDocument, ViewMaker makeView);
    virtual ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    // FALSE, with `text` empty, for a part the string does not have or that is empty.
    BOOL GetDocString(std::string& text, DocStringIndex index) const;
    UINT GetResourceId() const { return resourceId_; }

    // A new document (null path: named by the template with a number, then OnNewDocument) or the document
    // of that file (OnOpenDocument). Null, with nothing kept, when the document refuses.
    virtual CDocument* OpenDocumentFile(LPCSTR path) = 0;

    // The template's documents, oldest first.
    int GetDocumentCount() const { return static_cast<int>(documents_.size()); }
    CDocument* GetDocument(int index) const;
    // The open document of that path (letters compared without regard to case), or null.
    CDocument* FindDocument(const std::string& path) const;
    // The view made with the template's document, or null for one it does not hold.
    CView* GetView(const CDocument* document) const;
    // Another view of a document the template holds (a second window on it), kept with the document until
    // RemoveView or its closing; null for a document it does not hold.
    CView* CreateNewView(CDocument* document);
    // Destroys a view CreateNewView made; FALSE for any other view.
    BOOL RemoveView(CView* view);
    // Closes and destroys the document; FALSE for one the template does not hold.
    BOOL CloseDocument(CDocument* document);
    // Closes and destroys every document, newest first.
    void CloseAllDocuments();

  protected:
    // A document with its view, kept once it was made or opened; null when it refuses.
    CDocument* MakeDocument(LPCSTR path);

  private:
    struct Entry {
        std::unique_ptr<CDocument> document;
        std::unique_ptr<CView> view;
        std::vector<std::unique_ptr<CView>> moreViews;
    };

    UINT resourceId_;
    std::vector<std::string> parts_;
    DocumentMaker makeDocument_;
    ViewMaker makeView_;
    std::vector<Entry> documents_;
    // The number the next untitled document is named with.
    int untitledCount_ = 0;
};

// A template whose documents are open side by side, each in its own window.
class CMultiDocTemplate : public CDocTemplate {
  public:
    using CDocTemplate::CDocTemplate;
    CDocument* OpenDocumentFile(LPCSTR path) override;
};
