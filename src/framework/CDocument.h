#pragma once

#include <vector>

class CObject;
class CView;

// Document base: keeps its views in attach order and broadcasts to them.
class CDocument
{
public:
    virtual ~CDocument() = default;

    void AddView(CView* view);
    void RemoveView(CView* view);
    const std::vector<CView*>& views() const { return m_views; }

    // Calls OnUpdate on every attached view except sender, in attach order.
    void UpdateAllViews(CView* sender, int code = 0, CObject* hint = nullptr);

private:
    std::vector<CView*> m_views;
};
