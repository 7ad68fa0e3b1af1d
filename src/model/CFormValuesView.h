#pragma once

#include "framework/CView.h"
#include "model/CFormValues.h"

// A view without a window that holds the form's values and answers
// HINT_SERIALIZE with them: the document's form block for callers that have
// no search form (the command-line front end, tests).
class CFormValuesView : public CView
{
public:
    void OnUpdate(CView* sender, int code, CObject* hint) override;

    CFormValues m_values;
};
