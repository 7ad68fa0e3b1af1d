#include "model/CSearchErgebnisArray.h"

CSearchErgebnisArray::~CSearchErgebnisArray()
{
    for (CSearchErgebnis* record : m_records)
        delete record;
}

void CSearchErgebnisArray::DeleteAt(int index)
{
    delete GetAt(index);
    RemoveAt(index);
}
