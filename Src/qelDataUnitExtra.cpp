// Host extra elements, drawn at once on the target of the last draw.
#include "qelDataUnit.h"

void CQELDataUnit::ExtraText(const char *, POINT *, COLORREF, int, int, int, bool) {}
void CQELDataUnit::setExtraElementInfo(const ExtraElementInfo *) {}
void CQELDataUnit::ExtraEllipse(RECT *, COLORREF) {}
void CQELDataUnit::ExtraPolyLine(POINT *, int, COLORREF, int) {}
void CQELDataUnit::ExtraRectangle(const RECT *, COLORREF, int) {}
void CQELDataUnit::ExtraBitmap(const void *, int, int, const RECT *, bool) {}
void CQELDataUnit::ExtraSetFontFilePath(const char *path) { m_pFontFilePath = path; }
void CQELDataUnit::ExtraGetTextWidthHeight(const char *, int, float *, float *) {}
