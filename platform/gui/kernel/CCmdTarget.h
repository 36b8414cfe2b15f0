// Command targets and their message tables. A table lists the commands,
// notifications and private messages a class handles; it chains to the base
// class's table, and the handler types are checked when the table compiles.
#pragma once

#include "platform/core/CString.h"
#include "platform/gui/kernel/WinTypes.h"

class CCmdTarget;
class CCmdUI;
class CWnd;

using AFX_PMSG = void (CCmdTarget::*)();

// A handler in the form of its signature.
union AfxHandler {
    AFX_PMSG v;
    void (CCmdTarget::*vw)(UINT);
    void (CCmdTarget::*cmdui)(CCmdUI*);
    LRESULT (CCmdTarget::*lwl)(WPARAM, LPARAM);
    void (CCmdTarget::*notify)(NMHDR*, LRESULT*);
    void (CCmdTarget::*notifyw)(UINT, NMHDR*, LRESULT*);
    BOOL (CCmdTarget::*bnotify)(NMHDR*, LRESULT*);
};

enum AfxSig : int {
    AfxSig_end = 0,
    AfxSig_v,        // void ()
    AfxSig_vw,       // void (UINT id), command ranges
    AfxSig_cmdui,    // void (CCmdUI*)
    AfxSig_lwl,      // LRESULT (WPARAM, LPARAM)
    AfxSig_notify,   // void (NMHDR*, LRESULT*)
    AfxSig_notifyw,  // void (UINT id, NMHDR*, LRESULT*)
    AfxSig_bnotify,  // BOOL (NMHDR*, LRESULT*)
};

// Command codes inside OnCmdMsg besides the control notifications.
constexpr int CN_COMMAND = 0;
constexpr int CN_UPDATE_COMMAND_UI = -1;

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;  // WM_COMMAND, WM_NOTIFY, a private message; 0 ends the table
    UINT nCode;     // control notification code
    UINT nID;       // first command id
    UINT nLastID;   // last command id
    int nSig;
    AfxHandler pfn;
    bool reflected; // handled by the control that sent it
    // A registered message: the id is known only at run time, kept in this variable.
    const UINT* pnRegistered;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

class CCmdTarget {
public:
    CCmdTarget() = default;
    virtual ~CCmdTarget() = default;
    CCmdTarget(const CCmdTarget&) = delete;
    CCmdTarget& operator=(const CCmdTarget&) = delete;

    // Runs the handler of a command (nCode CN_COMMAND or a notification code) or
    // of its CCmdUI update (CN_UPDATE_COMMAND_UI, extra = CCmdUI*). WM_NOTIFY
    // handlers get extra = an AFX_NOTIFY. TRUE when a handler ran.
    virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const { return GetThisMessageMap(); }

    // Finds the entry for a message in a table chain; null when none handles it.
    static const AFX_MSGMAP_ENTRY* FindEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id, bool reflected);

protected:
    // Calls a command or notification entry.
    BOOL DispatchEntry(const AFX_MSGMAP_ENTRY* e, UINT nID, void* pExtra);
};

// Given to OnCmdMsg, asks only whether a handler exists (and which); nothing runs.
struct AFX_CMDHANDLERINFO {
    CCmdTarget* pTarget = nullptr;
    AfxHandler pmf{};
};

struct AFX_NOTIFY {
    LRESULT* pResult;
    NMHDR* pNMHDR;
};

// Updates the state of a command's user interface (a control or a menu item) at idle.
class CCmdUI {
public:
    UINT m_nID = 0;
    UINT m_nIndex = 0;
    CWnd* m_pOther = nullptr;   // the control, when the command is a control
    class CMenu* m_pMenu = nullptr;
    BOOL m_bEnableChanged = FALSE;
    BOOL m_bContinueRouting = FALSE;

    virtual ~CCmdUI() = default;
    virtual void Enable(BOOL on = TRUE);
    virtual void SetCheck(int check = 1);
    virtual void SetRadio(BOOL on = TRUE) { SetCheck(on ? 1 : 0); }
    virtual void SetText(LPCTSTR text);
    void ContinueRouting() { m_bContinueRouting = TRUE; }
    // Asks the target for an update handler; without one, disables when asked to.
    BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);
};

#define DECLARE_MESSAGE_MAP()                                                                                    \
protected:                                                                                                       \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                \
    const AFX_MSGMAP* GetMessageMap() const override { return GetThisMessageMap(); }

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                   \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                              \
    {                                                                                                            \
        using ThisClass = theClass;                                                                              \
        using TheBaseClass = baseClass;                                                                          \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP()                                                                                        \
    {0, 0, 0, 0, AfxSig_end, AfxHandler{}, false, nullptr}                                                                     \
    }                                                                                                            \
    ;                                                                                                            \
    static const AFX_MSGMAP map = {&TheBaseClass::GetThisMessageMap, &entries[0]};                               \
    (void)sizeof(ThisClass);                                                                                     \
    return &map;                                                                                                 \
    }

// The handler's exact type is checked first, then it is kept as CCmdTarget's
// member of the same type.
#define AFX_CMD_SIG(fn, member, R, ...)                                                                          \
    AfxHandler { .member = static_cast<R (CCmdTarget::*)(__VA_ARGS__)>(static_cast<R (ThisClass::*)(__VA_ARGS__)>(fn)) }

#define ON_COMMAND(id, fn) {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(id), AfxSig_v, AFX_CMD_SIG(&ThisClass::fn, v, void), false, nullptr},
#define ON_COMMAND_RANGE(id, idLast, fn)                                                                         \
    {WM_COMMAND, CN_COMMAND, (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_CMD_SIG(&ThisClass::fn, vw, void, UINT), false, nullptr},
#define ON_UPDATE_COMMAND_UI(id, fn)                                                                             \
    {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(id), AfxSig_cmdui,                              \
     AFX_CMD_SIG(&ThisClass::fn, cmdui, void, CCmdUI*), false, nullptr},
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, fn)                                                               \
    {WM_COMMAND, (UINT)CN_UPDATE_COMMAND_UI, (UINT)(id), (UINT)(idLast), AfxSig_cmdui,                          \
     AFX_CMD_SIG(&ThisClass::fn, cmdui, void, CCmdUI*), false, nullptr},
#define ON_CONTROL(code, id, fn) {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_v, AFX_CMD_SIG(&ThisClass::fn, v, void), false, nullptr},
#define ON_CONTROL_RANGE(code, id, idLast, fn)                                                                   \
    {WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_vw, AFX_CMD_SIG(&ThisClass::fn, vw, void, UINT), false, nullptr},
#define ON_CONTROL_REFLECT(code, fn) {WM_COMMAND, (UINT)(code), 0, 0xFFFFFFFFu, AfxSig_v, AFX_CMD_SIG(&ThisClass::fn, v, void), true, nullptr},
#define ON_BN_CLICKED(id, fn) ON_CONTROL(BN_CLICKED, id, fn)
#define ON_BN_DOUBLECLICKED(id, fn) ON_CONTROL(BN_DOUBLECLICKED, id, fn)
#define ON_EN_CHANGE(id, fn) ON_CONTROL(EN_CHANGE, id, fn)
#define ON_EN_KILLFOCUS(id, fn) ON_CONTROL(EN_KILLFOCUS, id, fn)
#define ON_EN_SETFOCUS(id, fn) ON_CONTROL(EN_SETFOCUS, id, fn)
#define ON_CBN_SELCHANGE(id, fn) ON_CONTROL(CBN_SELCHANGE, id, fn)
#define ON_CBN_DROPDOWN(id, fn) ON_CONTROL(CBN_DROPDOWN, id, fn)
#define ON_CBN_CLOSEUP(id, fn) ON_CONTROL(CBN_CLOSEUP, id, fn)
#define ON_LBN_SELCHANGE(id, fn) ON_CONTROL(LBN_SELCHANGE, id, fn)
#define ON_LBN_DBLCLK(id, fn) ON_CONTROL(LBN_DBLCLK, id, fn)
#define ON_STN_CLICKED(id, fn) ON_CONTROL(STN_CLICKED, id, fn)
#define ON_MESSAGE(msg, fn) {(UINT)(msg), 0, 0, 0, AfxSig_lwl, AFX_CMD_SIG(&ThisClass::fn, lwl, LRESULT, WPARAM, LPARAM), false, nullptr},
// The message variable is read when the message arrives: register it before then.
#define ON_REGISTERED_MESSAGE(msgVariable, fn)                                                                   \
    {REGISTERED_MESSAGE_FIRST, 0, 0, 0, AfxSig_lwl, AFX_CMD_SIG(&ThisClass::fn, lwl, LRESULT, WPARAM, LPARAM), false, \
     &(msgVariable)},
#define ON_NOTIFY(code, id, fn)                                                                                  \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(id), AfxSig_notify,                                            \
     AFX_CMD_SIG(&ThisClass::fn, notify, void, NMHDR*, LRESULT*), false, nullptr},
#define ON_NOTIFY_RANGE(code, id, idLast, fn)                                                                    \
    {WM_NOTIFY, (UINT)(code), (UINT)(id), (UINT)(idLast), AfxSig_notifyw,                                       \
     AFX_CMD_SIG(&ThisClass::fn, notifyw, void, UINT, NMHDR*, LRESULT*), false, nullptr},
#define ON_NOTIFY_REFLECT(code, fn)                                                                              \
    {WM_NOTIFY, (UINT)(code), 0, 0xFFFFFFFFu, AfxSig_notify, AFX_CMD_SIG(&ThisClass::fn, notify, void, NMHDR*, LRESULT*), true, nullptr},

// The window messages with typed handlers go through CWnd's virtual On...
// functions; these entries only document that a class handles them.
#define ON_WM_CREATE()
#define ON_WM_DESTROY()
#define ON_WM_NCDESTROY()
#define ON_WM_SIZE()
#define ON_WM_MOVE()
#define ON_WM_PAINT()
#define ON_WM_ERASEBKGND()
#define ON_WM_TIMER()
#define ON_WM_LBUTTONDOWN()
#define ON_WM_LBUTTONUP()
#define ON_WM_LBUTTONDBLCLK()
#define ON_WM_RBUTTONDOWN()
#define ON_WM_RBUTTONUP()
#define ON_WM_MOUSEMOVE()
#define ON_WM_MOUSELEAVE()
#define ON_WM_MOUSEWHEEL()
#define ON_WM_KEYDOWN()
#define ON_WM_KEYUP()
#define ON_WM_CHAR()
#define ON_WM_SETFOCUS()
#define ON_WM_KILLFOCUS()
#define ON_WM_CLOSE()
#define ON_WM_SHOWWINDOW()
#define ON_WM_ENABLE()
#define ON_WM_SETCURSOR()
#define ON_WM_DRAWITEM()
#define ON_WM_MEASUREITEM()
#define ON_WM_HSCROLL()
#define ON_WM_VSCROLL()
#define ON_WM_CTLCOLOR()
#define ON_WM_CTLCOLOR_REFLECT()
#define ON_WM_DRAWITEM_REFLECT()
#define ON_WM_MEASUREITEM_REFLECT()
