// The library's message box: a markup text with a picture at its left, one to
// three buttons chosen by the Windows message-box style bits, a default button
// and an optional countdown that presses the default button when it runs out.
// It grows in height to fit its text.
#pragma once

#include "ui/NewDialog.h"

constexpr UINT IDD_MESSAGE_BOX = 24590;
constexpr int IDC_BOX_BUTTON1 = 49159;
constexpr int IDC_BOX_BUTTON2 = 49160;
constexpr int IDC_BOX_BUTTON3 = 3;
constexpr int IDC_BOX_TEXT = 49158;
constexpr int IDC_BOX_COUNTDOWN = 49415;
// Picture strips of the text: for a white panel, and for any other.
constexpr UINT IDB_BOX_PICTURES = 24696;
constexpr UINT IDB_BOX_PICTURES_WHITE = 24697;
// The countdown's timer, every second.
constexpr UINT_PTR BOX_COUNTDOWN_TIMER = 0;
constexpr UINT BOX_COUNTDOWN_INTERVAL = 1000;

constexpr UINT IDS_BOX_YES = 29027;
constexpr UINT IDS_BOX_NO = 29028;
constexpr UINT IDS_BOX_COUNTDOWN = 29240;
constexpr UINT IDS_BOX_ONE_SECOND = 29241;
constexpr UINT IDS_BOX_SECONDS = 29242;

class CZalBoxDlg : public CNewDialog {
public:
    CZalBoxDlg();

    // Runs a box for the message-box hook: text with markup, style bits, countdown seconds.
    static int Present(const CString& text, UINT flags, int countdown);

    // Image index of the text's picture for the icon bits of a style.
    static int PictureForStyle(int style);
    // The text as the markup control shows it: the picture, every line indented beside it.
    static CString ComposeText(const CString& text, int style);

    CString m_text;
    int m_style = 0;
    int m_result1 = 0; // 0: the button is not shown
    int m_result2 = 0;
    int m_result3 = 0;
    CString m_caption1; // empty: the template's text
    CString m_caption2;
    CString m_caption3;
    int m_countdown = 0; // seconds; 0 or less: none
    UINT_PTR m_timerId = 0; // 0: the countdown does not run

    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnDestroy() override;
    void OnButton1();
    void OnButton2();
    void OnButton3();
    void OnCountdownLink();

    void SetButtonCaption(int id, const CString& caption);
    void LayoutButtons();
    void FitHeightToText();
    void UpdateCountdownText();
    // The id of the button that the style makes the default.
    int DefaultButtonId() const;

protected:
    DECLARE_MESSAGE_MAP()

private:
    int MeasureTextHeight();
};
