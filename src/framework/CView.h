#pragma once

// A view of a document: shows it afresh after every new or opened document.
class CView
{
public:
    virtual ~CView() = default;
    virtual void OnInitialUpdate() = 0;
};
