/*
 * Answers the document's HINT_SERIALIZE broadcast by serializing the held form values through the
 * archive that travels as the hint.
 */
#include "model/CFormValuesView.h"

#include "framework/CArchive.h"
#include "model/HintCodes.h"

void CFormValuesView::OnUpdate(CView*, int code, CObject* hint)
{
    if (code != HINT_SERIALIZE)
        return;
    if (auto* ar = dynamic_cast<CArchive*>(hint))
        m_values.Serialize(*ar);
}
