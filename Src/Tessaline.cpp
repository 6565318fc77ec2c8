// The exported DRAW_ calls: log the call, look the port up, hold a unit
// reference for the call, forward, release.
#include "../Include/Tessaline.h"

#include "Common/Encoding.h"
#include "Common/Log.h"
#include "Common/MathConstants.h"
#include "IDrawer/IDrawer.h"
#include "Translate/Translate.h"
#include "qelData.h"
#include "qelDataUnit.h"

#include <cmath>
#include <cstring>

#define TESSALINE_VERSION "Version: " TESSALINE_VERSION_TEXT

namespace {

// The IoT-box release that closing a port applies first.

int inputCall(int port, const void *data, int len, int type, int frameSeq)
{
    UnitRef unit(port);
    if (!unit)
        return -1;
    return unit->inputdata(data, len, type, frameSeq);
}

int mapEx2Type(int type)
{
    switch (type) {
    case TESSALINE_EX2_OBJECTS: return TESSALINE_INPUT_TRACK_EX2;
    case TESSALINE_EX2_WATER_LEVEL: return TESSALINE_INPUT_WATER_LEVEL;
    case TESSALINE_EX2_RULE_STAT: return TESSALINE_INPUT_RULE_STAT;
    case TESSALINE_EX2_SMART_MOTION: return TESSALINE_INPUT_SMART_MOTION;
    case TESSALINE_EX2_VELM: return TESSALINE_INPUT_VELM;
    case TESSALINE_EX2_VIDEO_OVERLAY: return TESSALINE_INPUT_VIDEO_OVERLAY;
    default: return TESSALINE_INPUT_TIME_BOX;
    }
}

void logRegion(const RECT *rc)
{
    if (rc)
        LOG_DEBUG("rectRegion:left:%d,top:%d,right:%d,bottom:%d\n", int(rc->left), int(rc->top), int(rc->right),
                  int(rc->bottom));
}

} // namespace

extern "C" {

int DRAW_Startup(void)
{
    LOG_INFO("Tessaline %s\n", TESSALINE_VERSION);
    CQELData::instance();
    return 0;
}

void DRAW_Cleanup(void) {}

int DRAW_GetLastError(void) { return 0; }

int DRAW_InputJpegData(int, const void *, int) { return 0; }

int DRAW_Open(int nPort)
{
    LOG_DEBUG("DRAW_Open nPort:%d\n", nPort);
    return CQELData::instance()->openPort(nPort) == 0 ? 1 : 0;
}

int DRAW_QELGeneralConfig(int nPort, int nQELType, const void *pCfgData, int nCfgSize)
{
    LOG_DEBUG("DRAW_QELGeneralConfig nPort:%d, nQELType:%d, pCfgData:%p, nCfgSize:%d\n", nPort, nQELType, pCfgData,
              nCfgSize);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    unit->QELGeneralConfig(nQELType, pCfgData, nCfgSize);
    return 0;
}

int DRAW_Close(int nPort)
{
    LOG_DEBUG("DRAW_Close nPort:%d\n", nPort);
    unsigned char release[64] = {1};
    DRAW_QELGeneralConfig(nPort, TESSALINE_CONFIG_IOT_BOX_ASSETS, release, 1);
    return CQELData::instance()->closePort(nPort);
}

int DRAW_Reset(int nPort, int nType)
{
    LOG_DEBUG("DRAW_Reset nPort:%d, nType:%d\n", nPort, nType);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    if (nType >= 46)
        return 0;
    unit->Reset(nType);
    return 1;
}

void DRAW_Clean(int nPort)
{
    LOG_DEBUG("DRAW_Clean nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (unit)
        unit->Clean();
}

void DRAW_Idle(int nPort)
{
    LOG_DEBUG("DRAW_Idle nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (unit)
        unit->Idle();
}

void DRAW_Pause(int nPort, bool bPause)
{
    LOG_DEBUG("DRAW_Pause nPort:%d, bPause:%d\n", nPort, bPause);
    UnitRef unit(nPort);
    if (unit)
        unit->m_bPause = bPause;
}

int DRAW_InputJsonData(int nPort, const void *pData, int nLen, int nFrameSeq)
{
    LOG_DEBUG("DRAW_InputJsonData nPort:%d, nFrameSeq:%d\n", nPort, nFrameSeq);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_JSON, nFrameSeq);
}

int DRAW_InputRuleData(int nPort, int, const void *pData, int nLen)
{
    LOG_DEBUG("DRAW_InputRuleData nPort:%d\n", nPort);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_RULE, 0);
}

int DRAW_InputRuleDataEx(int nPort, int, const void *pData, int nLen)
{
    LOG_DEBUG("DRAW_InputRuleDataEx nPort:%d\n", nPort);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_RULE_EX, 0);
}

int DRAW_InputEventInfo(int nPort, int, const void *pData, int nLen)
{
    LOG_DEBUG("DRAW_InputEventInfo nPort:%d\n", nPort);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_EVENT_INFO, 0);
}

int DRAW_InputTrackData(int nPort, int, const void *pData, int nLen, int nFrameSeq)
{
    LOG_DEBUG("DRAW_InputTrackData nPort:%d\n", nPort);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_TRACK, nFrameSeq);
}

int DRAW_InputTrackDataEx2(int nPort, int nType, const void *pData, int nLen, int nFrameSeq)
{
    LOG_DEBUG("DRAW_InputTrackDataEx2 nPort:%d, nType:%d, nFrameSeq:%d\n", nPort, nType, nFrameSeq);
    return inputCall(nPort, pData, nLen, mapEx2Type(nType), nFrameSeq);
}

int DRAW_InputAlarmData(int nPort, int, const void *pData, int nLen)
{
    LOG_DEBUG("DRAW_InputAlarmData nPort:%d\n", nPort);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_ALARM, 0);
}

int DRAW_InputAlarmDataEx(int nPort, int, void *pData, int nLen)
{
    LOG_DEBUG("DRAW_InputAlarmDataEx nPort:%d\n", nPort);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_ALARM_EX, 0);
}

int DRAW_InputQELData(int nPort, int nQELType, const void *pData, int nLen, int nFrameSeq)
{
    LOG_DEBUG("DRAW_InputQELData nPort:%d, nQELType:%d, nLen:%d, nFrameSeq:%d\n", nPort, nQELType, nLen, nFrameSeq);
    return inputCall(nPort, pData, nLen, nQELType, nFrameSeq);
}

int DRAW_InputMoveCheckData(int nPort, int, const void *pData, int nLen, int nFrameSeq)
{
    LOG_DEBUG("DRAW_InputMoveCheckData nPort:%d\n", nPort);
    return inputCall(nPort, pData, nLen, TESSALINE_INPUT_MOVE_CHECK, nFrameSeq);
}

int DRAW_InputTextData(int nPort, const TextDataItem *pTextData, int nTextNumPos)
{
    LOG_DEBUG("InputTextData nPort:%d, pTextData:%p, nTextNumPos:%d\n", nPort, (const void *)pTextData, nTextNumPos);
    if (!pTextData)
        return -1;
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    unit->setTextItems(pTextData, nTextNumPos);
    return 0;
}

int DRAW_Draw(int nPort, HDC hDC, HWND hWnd, int nFrameSeq)
{
    LOG_DEBUG("DRAW_Draw nPort:%d, hDCh:%p Wnd:%p nFrameSeq:%d\n", nPort, (void *)hDC, (void *)hWnd, nFrameSeq);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    return unit->draw(hDC, hWnd, nFrameSeq);
}

int DRAW_DrawByRenderHandle(int nPort, void *pRenderHandle, int nFrameSeq)
{
    LOG_DEBUG("DRAW_DrawByRenderHandle nPort:%d, pRenderHandle:%p,nFrameSeq:%d\n", nPort, pRenderHandle, nFrameSeq);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    return unit->draw(pRenderHandle, nullptr, nFrameSeq);
}

int DRAW_Refresh(int nPort, int nFrameSeq)
{
    LOG_DEBUG("DRAW_Refresh nPort:%d, nFrameSeq:%d\n", nPort, nFrameSeq);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    unit->Refresh(nFrameSeq);
    return 0;
}

int DRAW_SetKeyValue(int nPort, int key, const void *pValue, int size)
{
    LOG_TRACE("DRAW_SetKeyValue nPort:%d, key:%d, pValue:%p, size:%d\n", nPort, key, pValue, size);
    UnitRef unit(nPort);
    if (!unit)
        return -2;
    unit->setKeyValue(key, pValue, size);
    return 0;
}

void DRAW_ClearQELConfigData(int nPort, int nClearType)
{
    LOG_DEBUG("DRAW_ClearQELConfigData nPort:%d, nClearType:%d\n", nPort, nClearType);
    UnitRef unit(nPort);
    if (unit)
        unit->clearQelConfigData(nClearType);
}

int DRAW_SetRuleColor(int nPort, const RuleColor *pColors, int nRuleNum)
{
    LOG_DEBUG("DRAW_SetRuleColor nPort:%d, nRuleNum:%d\n", nPort, nRuleNum);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    return unit->setRuleColor(pColors, nRuleNum);
}

int DRAW_SetLifeCount(int nPort, int nType, int nLifeCount)
{
    LOG_DEBUG("DRAW_SetLifeCount nPort:%d, nType:%d, nLifeCount:%d\n", nPort, nType, nLifeCount);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    return unit->setLifeCount(nType, nLifeCount);
}

int DRAW_SetEnable(int nPort, int nType, int bEnable)
{
    LOG_DEBUG("DRAW_SetEnable nPort:%d, nType:%d, bEnable:%d\n", nPort, nType, bEnable);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    return unit->setEnable(nType, bEnable);
}

int DRAW_SetPen(int nPort, int nType, int nPenStyle, int nWidth, COLORREF nColor)
{
    LOG_DEBUG("DRAW_SetPen nPort:%d, nType:%d, nPenStyle:%d\n", nPort, nType, nPenStyle);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    return unit->setPen(nType, nPenStyle, nWidth, nColor);
}

int DRAW_Ioctl(int nPort, int nCmdType, void *pContext, int nContextSize)
{
    LOG_DEBUG("Enter DRAW_Ioctl nPort:%d, nCmdType:%d, pContext:%p, nContextSize:%d\n", nPort, nCmdType, pContext,
              nContextSize);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    int ret = unit->ioctl(nCmdType, pContext, nContextSize);
    LOG_DEBUG("Leave DRAW_Ioctl nRet:%d\n", ret);
    return ret;
}

int DRAW_SetTime(int nPort, int nTime, int nObjectId)
{
    LOG_DEBUG("DRAW_SetTime nPort:%d, nTime:%d, nObjectId:%d\n", nPort, nTime, nObjectId);
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    return unit->setTime(nTime, nObjectId);
}

void DRAW_SetShowType(int nPort, int nShowType)
{
    LOG_DEBUG("DRAW_SetShowType nPort:%d, nShowType:%d\n", nPort, nShowType);
    UnitRef unit(nPort);
    if (unit)
        unit->m_nShowType = nShowType;
}

void DRAW_SetDrawOneTrackCallback(int nPort, DrawOneTrackCBFunc pfn, void *pUser)
{
    LOG_DEBUG("DRAW_SetDrawOneTrackCallback nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (!unit)
        return;
    unit->drawOneTrackCB.store({pfn, pUser});
}

void DRAW_SetTranslateCallback(int nPort, TranslateCBFunc pfn, void *pUser)
{
    LOG_DEBUG("DRAW_SetTranslateCallback nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (!unit)
        return;
    unit->translateCB.store({pfn, pUser});
}

void DRAW_SetDrawExtraCallback(int nPort, DrawExtraCBFunc pfn, void *pUser)
{
    LOG_DEBUG("DRAW_SetDrawExtraCallback nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (!unit)
        return;
    unit->drawExtraCB.store({pfn, pUser});
}

void DRAW_SetRuleTrackAlarm(int nPort, const char *pRuleName, bool bEnable)
{
    LOG_DEBUG("DRAW_SetRuleTrackAlarm nPort:%d, pRuleName:%s, bEnable:%d\n", nPort, pRuleName ? pRuleName : "(null)",
              bEnable);
    UnitRef unit(nPort);
    if (unit)
        unit->setRuleTrackAlarm(pRuleName, bEnable);
}

void DRAW_SetShowTrackType(int nPort, int nType)
{
    LOG_DEBUG("DRAW_SetShowTrackType nPort:%d, nType:%d\n", nPort, nType);
    UnitRef unit(nPort);
    if (!unit)
        return;
    LOG_DEBUG("setShowTrackType %p, %d\n", (void *)unit.get(), nType);
    unit->m_nShowTrackType = nType;
}

void DRAW_SetFrameNum(int nPort, int nFrameSeq)
{
    LOG_DEBUG("DRAW_SetFrameNum nPort:%d, nFrameSeq:%d\n", nPort, nFrameSeq);
    UnitRef unit(nPort);
    if (unit)
        unit->m_nFrameNum = nFrameSeq;
}

int DRAW_SetTrackObjectColor(int nPort, int nClassId, int nObjectId, COLORREF color, bool bSpecialShape,
                             bool bSpecialSingle)
{
    LOG_DEBUG("DRAW_SetTrackObjectColor nPort:%d, nClassId:%d, nObjectId:%d, bSpecialShape:%d, bSpecialSingle:%d\n",
              nPort, nClassId, nObjectId, bSpecialShape, bSpecialSingle);
    UnitRef unit(nPort);
    if (!unit || nObjectId == 0)
        return -1;
    return unit->hostSetTrackObjectColor(nClassId, nObjectId, color, bSpecialShape, bSpecialSingle);
}

int DRAW_SetTrackEX2Sharp(int nPort, bool bSpecialShape)
{
    LOG_DEBUG("DRAW_SetTrackEX2Sharp nPort:%d, bSpecialShape:%d\n", nPort, bSpecialShape);
    UnitRef unit(nPort);
    if (!unit)
        return 0;
    unit->setTrackEx2Sharp(bSpecialShape);
    return 1;
}

void DRAW_SetTrackEx2Config(int nPort, const int *pConfig)
{
    LOG_DEBUG("DRAW_SetTrackEx2Config nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (unit && pConfig)
        unit->setTrackEx2Config(pConfig);
}

void DRAW_SetRuleNameConfig(int nPort, bool bEnable)
{
    LOG_DEBUG("DRAW_SetRuleNameConfig nPort:%d, bEnable:%d\n", nPort, bEnable);
    UnitRef unit(nPort);
    if (unit)
        unit->setRuleNameConfig(bEnable);
}

void DRAW_SetQELEnlargeRegion(int nPort, const RECT *rectRegion, bool bEnable)
{
    LOG_DEBUG("DRAW_SetQELEnlargeRegion nPort:%d, rectRegion:%p, bEnable:%d\n", nPort, (const void *)rectRegion,
              bEnable);
    logRegion(rectRegion);
    UnitRef unit(nPort);
    if (unit)
        unit->SetQELEnlargeRegion(rectRegion, bEnable);
}

void DRAW_SetQELDisplayRegion(int nPort, const RECT *rectRegion, bool bEnable)
{
    LOG_DEBUG("DRAW_SetQELDisplayRegion nPort:%d, rectRegion:%p, bEnable:%d\n", nPort, (const void *)rectRegion,
              bEnable);
    logRegion(rectRegion);
    UnitRef unit(nPort);
    if (unit)
        unit->SetQELDisplayRegion(rectRegion, bEnable);
}

void DRAW_SetQELRegionDrawEnable(int nPort, bool bEnable)
{
    LOG_DEBUG("DRAW_SetQELRegionDrawEnable nPort:%d, bEnable:%d\n", nPort, bEnable);
    UnitRef unit(nPort);
    if (unit)
        unit->m_bRegionDrawEnable = bEnable;
}

void DRAW_SetViewProportion(int nPort, int nWidthProportion, int nHeightProportion)
{
    LOG_DEBUG("DRAW_SetViewProportion nPort:%d,nWidthProportion:%d,nHeightProportion:%d\n", nPort, nWidthProportion,
              nHeightProportion);
    UnitRef unit(nPort);
    if (unit)
        unit->SetViewProportion(nWidthProportion, nHeightProportion);
}

void DRAW_SetDrawSurfaceParam(int, void *) { LOG_INFO("Interface invalid on this platform!\n"); }

void DRAW_SetDisplayScale(int, void *) { LOG_INFO("Interface invalid on this platform!\n"); }

void DRAW_SetStringEncodeType(int nStringEncodeType)
{
    LOG_DEBUG("DRAW_SetStringEncodeType, nStringEncodeType:%d\n", nStringEncodeType);
    s_stringEncodeType = nStringEncodeType;
}

int DRAW_SetTranslateString(const char *languageBuffer)
{
    if (!languageBuffer) {
        LOG_DEBUG("DRAW_SetTranslateString languageBuffer Invalid\n");
        return 0;
    }
    LOG_DEBUG("DRAW_SetTranslateString\n");
    return setTranslateJson(languageBuffer);
}

void DRAW_SetLanguageEnvi(int languageType)
{
    LOG_DEBUG("DRAW_SetLanguageEnvi languageType:%d\n", languageType);
    setLanguageType(languageType);
}

int DRAW_ExtraString(int nPort, const char *pTextData, const ExtraStringInfo *pTextInfo, const POINT *pAnchor,
                     float angle)
{
    UnitRef unit(nPort);
    if (!unit)
        return -1;
    // A size factor without a size (NaN, infinite) or one that scales any
    // font past every surface has nothing to draw.
    const float kMaxSizeFactor = 1024.0f;
    if (!pTextData || !pTextInfo || !pAnchor || angle < -90.0f || angle > 90.0f || std::isnan(angle) ||
        !(std::fabs(pTextInfo->sizeFactor) <= kMaxSizeFactor)) {
        LOG_ERROR("DRAW_ExtraString invalid paras\n");
        return -1;
    }
    LOG_DEBUG("Enter DRAW_ExtraString pTextData:%p, pTextInfo:%p, anchor:(%d,%d), angle:(%.2f)\n",
              (const void *)pTextData, (const void *)pTextInfo, int(pAnchor->x), int(pAnchor->y), double(angle));
    DrawStringExInfo info;
    const ExtraStringInfo &src = *pTextInfo;
    info.fontSize = uint32_t(CQELDataUnit::hostFontSize(src.fontSize));
    info.sizeMode = uint32_t(src.fontSizeMode);
    info.alignMode = uint32_t(src.alignMode);
    info.sizeFactor = src.sizeFactor;
    for (int i = 0; i < 4; ++i) {
        info.textColor[i] = uint32_t(src.textColor[i]);
        info.bgColor[i] = uint32_t(src.bgColor[i]);
        info.borderColor[i] = uint32_t(src.borderColor[i]);
        info.margin[i] = src.margin[i];
        info.offset[i] = src.offset[i];
    }
    info.bBackground = src.bBackground != 0;
    info.borderWidth = src.borderWidth;
    info.borderStyle = 0;
    float r = float(double(float(angle / 180.0)) * kPi);
    POINT direction = {int32_t(std::cos(r) * 10000.0), int32_t(std::sin(r) * 10000.0)};
    // The drawer is replaced at a port's switch to GDI, under the drawer lock.
    AX_Guard hold(unit->m_drawerLock);
    if (unit->m_pDrawer)
        unit->m_pDrawer->drawStringEx(pTextData, pAnchor, &direction, &info);
    return 0;
}

void DRAW_ExtraText(int nPort, const char *pTextData, POINT *pPoints, COLORREF color, int nFontSize, int nAlignMode,
                    int nLineFeedLen, bool bDrawRect)
{
    LOG_DEBUG("DRAW_ExtraText nPort:%d, pTextData:%s, fontSize:%d, nLineFeedLen:%d, bDrawRect:%d\n", nPort,
              pTextData ? pTextData : "(null)", nFontSize, nLineFeedLen, bDrawRect);
    UnitRef unit(nPort);
    if (unit)
        unit->ExtraText(pTextData, pPoints, color, nFontSize, nAlignMode, nLineFeedLen, bDrawRect);
}

void DRAW_SetExtraElementInfo(int nPort, const ExtraElementInfo *pInfo)
{
    LOG_DEBUG("DRAW_SetExtraElementInfo nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (unit)
        unit->setExtraElementInfo(pInfo);
}

void DRAW_ExtraEllipse(int nPort, RECT *pRect, COLORREF color)
{
    LOG_DEBUG("DRAW_ExtraEllipse nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (unit)
        unit->ExtraEllipse(pRect, color);
}

void DRAW_ExtraPolyLine(int nPort, POINT *pPoints, int nPtCount, COLORREF color, int nWidth)
{
    LOG_DEBUG("DRAW_ExtraPolyLine nPort:%d, nPtCount:%d, nWidth:%d,color: %ld\n", nPort, nPtCount, nWidth, long(color));
    UnitRef unit(nPort);
    if (unit)
        unit->ExtraPolyLine(pPoints, nPtCount, color, nWidth);
}

void DRAW_ExtraRectangle(int nPort, const RECT *pRect, COLORREF color, int nWidth)
{
    LOG_DEBUG("DRAW_ExtraRectangle nPort:%d, nWidth:%d\n", nPort, nWidth);
    UnitRef unit(nPort);
    if (unit)
        unit->ExtraRectangle(pRect, color, nWidth);
}

void DRAW_ExtraBitmap(int nPort, const void *pBits, int nBmpWidth, int nBmpHeight, const RECT *pTarget,
                      bool bTransparent)
{
    LOG_DEBUG("DRAW_ExtraBitmap nPort:%d, nBmpWidth:%d, nBmpHeight:%d\n", nPort, nBmpWidth, nBmpHeight);
    UnitRef unit(nPort);
    if (unit)
        unit->ExtraBitmap(pBits, nBmpWidth, nBmpHeight, pTarget, bTransparent);
}

void DRAW_ExtraSetFontFilePath(int nPort, const char *pFontFilePath)
{
    LOG_DEBUG("DRAW_ExtraSetFontFilePath nPort:%d, pFontFilePath:%s\n", nPort,
              pFontFilePath ? pFontFilePath : "(null)");
    UnitRef unit(nPort);
    if (unit)
        unit->ExtraSetFontFilePath(pFontFilePath);
}

void DRAW_ExtraGetTextWidthHeight(int nPort, const char *pTextData, int nFontSize, float *pWidth, float *pHeight)
{
    LOG_DEBUG("DRAW_ExtraGetTextWidthHeight nPort:%d, pTextData:%s, nFontSize:%d\n", nPort,
              pTextData ? pTextData : "(null)", nFontSize);
    UnitRef unit(nPort);
    if (unit)
        unit->ExtraGetTextWidthHeight(pTextData, nFontSize, pWidth, pHeight);
}

void DRAW_StopDrawTrackQel(int nPort, bool bStop)
{
    LOG_DEBUG("DRAW_StopDrawQel nPort:%d\n", nPort);
    UnitRef unit(nPort);
    if (unit)
        unit->m_bStopDraw = bStop;
}

void DRAW_SetTrackObjID(int nPort, int nObjID)
{
    LOG_DEBUG("DRAW_SetTrackObjID nPort:%d,nObjID:%d\n", nPort, nObjID);
    UnitRef unit(nPort);
    if (unit)
        unit->m_nFollowObjId = nObjID;
}

void DRAW_SetVideoFrameRate(int nPort, int nFrameRate)
{
    LOG_DEBUG("DRAW_SetVideoFrameRate nPort:%d, nFrameRate:%d\n", nPort, nFrameRate);
    UnitRef unit(nPort);
    if (unit)
        unit->m_nVideoFrameRate = nFrameRate;
}

} // extern "C"
