#pragma once

class CDocument;
class CObject;

// A view of a document: receives the document's broadcasts.
class CView
{
public:
    virtual ~CView() = default;
    // code: an update code; hint: the sender's object for this broadcast, may be null.
    virtual void OnUpdate(CView* sender, int code, CObject* hint) = 0;
    // Runs after every new or opened document: the view shows the document afresh.
    virtual void OnInitialUpdate() {}
};
