// The message path of a window: messages to gone windows and to objects that
// go away inside their own handler, and message tables whose answers are kept
// per class (a derived class's override, its sibling without one, ranges,
// notifications, reflected and registered messages).
#include "platform/gui/WindowTestSupport.h"

#include "platform/gui/kernel/CWnd.h"

#include <string>
#include <vector>

using namespace wintest;

namespace {

constexpr UINT WM_TEST_COUNT = WM_USER + 20;
constexpr UINT WM_TEST_DESTROY = WM_USER + 21;
constexpr UINT WM_TEST_DELETE = WM_USER + 22;
constexpr UINT WM_TEST_DELETE_UNHANDLED = WM_USER + 23;
constexpr UINT WM_TEST_DELETE_NESTED = WM_USER + 24;

// A window that counts a message and goes away from inside its handlers.
class Vanishing : public CWnd {
public:
    explicit Vanishing(std::vector<std::string>* log) : m_log(log) {}
    ~Vanishing() override { m_log->push_back("deleted"); }

    BOOL CreateTop() { return CreateEx(0, "Vanishing", "", WS_POPUP, 0, 0, 20, 20, nullptr, 0); }
    LRESULT OnCount(WPARAM, LPARAM)
    {
        m_log->push_back("count");
        return 7;
    }
    LRESULT OnDestroyNow(WPARAM, LPARAM)
    {
        DestroyWindow();
        m_log->push_back("destroyed");
        return 8;
    }
    LRESULT OnDeleteNow(WPARAM, LPARAM)
    {
        delete this;
        return 9;
    }
    LRESULT OnDeleteNested(WPARAM, LPARAM)
    {
        // The inner handler deletes the object: this frame and the inner one leave it alone.
        std::vector<std::string>* log = m_log;
        LRESULT inner = SendMessage(WM_TEST_DELETE);
        log->push_back("after inner " + std::to_string(inner));
        return 10;
    }
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override
    {
        if (message == WM_TEST_DELETE_UNHANDLED) {
            // Deleted, and still left to the default processing.
            delete this;
            *result = 0;
            return FALSE;
        }
        return CWnd::OnWndMsg(message, wParam, lParam, result);
    }
    void OnNcDestroy() override
    {
        m_log->push_back("ncdestroy");
        CWnd::OnNcDestroy();
    }

private:
    std::vector<std::string>* m_log;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Vanishing, CWnd)
    ON_MESSAGE(WM_TEST_COUNT, OnCount)
    ON_MESSAGE(WM_TEST_DESTROY, OnDestroyNow)
    ON_MESSAGE(WM_TEST_DELETE, OnDeleteNow)
    ON_MESSAGE(WM_TEST_DELETE_NESTED, OnDeleteNested)
END_MESSAGE_MAP()

TEST(MessageDispatch, AMessageToAGoneWindowAnswersZeroAndTouchesNothing)
{
    struct Case {
        const char* name;
        bool deleteObject; // else DestroyWindow and keep the object
    };
    const Case cases[] = {{"object deleted", true}, {"window destroyed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto* w = new Vanishing(&log);
        ASSERT_TRUE(w->CreateTop());
        HWND h = w->m_hWnd;
        EXPECT_EQ(::SendMessage(h, WM_TEST_COUNT, 0, 0), 7);
        if (c.deleteObject) {
            delete w;
            w = nullptr;
        } else {
            w->DestroyWindow();
        }
        log.clear();
        if (w != nullptr) {
            EXPECT_EQ(w->SendMessage(WM_TEST_COUNT), 0);
        }
        EXPECT_EQ(::SendMessage(h, WM_TEST_COUNT, 0, 0), 0);
        // Once the events ran, the window's storage is gone (and poisoned under ASan).
        Platform::ProcessEvents();
        Platform::ProcessEvents();
        EXPECT_EQ(::SendMessage(h, WM_TEST_COUNT, 0, 0), 0);
        EXPECT_FALSE(::IsWindow(h));
        EXPECT_EQ(CWnd::FromHandle(h), nullptr);
        EXPECT_EQ(log, std::vector<std::string>{});
        delete w;
    }
}

TEST(MessageDispatch, AnObjectGoneInsideItsOwnHandlerIsLeftAlone)
{
    struct Case {
        const char* name;
        UINT message;
        LRESULT result;
        std::vector<std::string> log;
        bool objectLives;
    };
    const Case cases[] = {
        {"DestroyWindow in the handler", WM_TEST_DESTROY, 8, {"ncdestroy", "destroyed"}, true},
        // The window goes with the object, after the derived part is gone.
        {"delete this in the handler", WM_TEST_DELETE, 9, {"deleted"}, false},
        {"deleted, then left to the default", WM_TEST_DELETE_UNHANDLED, 0, {"deleted"}, false},
        {"deleted by a nested message", WM_TEST_DELETE_NESTED, 10, {"deleted", "after inner 9"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        auto* w = new Vanishing(&log);
        ASSERT_TRUE(w->CreateTop());
        HWND h = w->m_hWnd;
        // The handler runs inside a message the window is already handling.
        EXPECT_EQ(::SendMessage(h, c.message, 0, 0), c.result);
        EXPECT_EQ(log, c.log);
        EXPECT_FALSE(::IsWindow(h));
        if (c.objectLives) {
            // The object still works, and its current message is the outer one again.
            EXPECT_EQ(w->m_hWnd, nullptr);
            EXPECT_EQ(w->GetCurrentMessage()->message, 0u);
            EXPECT_EQ(w->SendMessage(WM_TEST_COUNT), 0);
            delete w;
        }
        Platform::ProcessEvents();
        EXPECT_EQ(::SendMessage(h, WM_TEST_COUNT, 0, 0), 0);
    }
}

// A base with a message, a command range and notifications; one derived class
// overrides one entry of each kind, its sibling adds entries of its own only.
// Every handler is the base's, so a wrong answer calls a well-defined function.
constexpr UINT WM_TEST_FIRST = WM_USER + 30;
constexpr UINT WM_TEST_SECOND = WM_USER + 31;
constexpr UINT WM_TEST_SIBLING = WM_USER + 32;
constexpr int kNotifyId = 400;

class TableBase : public CWnd {
public:
    std::vector<std::string> calls;

    BOOL CreateTop() { return CreateEx(0, "TableBase", "", WS_POPUP, 0, 0, 20, 20, nullptr, 0); }
    LRESULT OnFirst(WPARAM, LPARAM)
    {
        calls.push_back("first");
        return 1;
    }
    LRESULT OnSecond(WPARAM, LPARAM)
    {
        calls.push_back("second");
        return 2;
    }
    LRESULT OnOverride(WPARAM, LPARAM)
    {
        calls.push_back("override");
        return 3;
    }
    void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    void OnOne() { calls.push_back("one"); }
    void OnClick(NMHDR*, LRESULT* r)
    {
        calls.push_back("click");
        *r = 11;
    }
    void OnDoubleClick(NMHDR*, LRESULT* r)
    {
        calls.push_back("double click");
        *r = 12;
    }
    void OnOtherClick(NMHDR*, LRESULT* r)
    {
        calls.push_back("other click");
        *r = 13;
    }

    // Runs a notification from a control with the id.
    LRESULT Notify(UINT code, int id)
    {
        NMHDR hdr{};
        hdr.idFrom = static_cast<UINT_PTR>(id);
        hdr.code = code;
        return SendMessage(WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&hdr));
    }
    const AFX_MSGMAP* Table() const { return static_cast<const CCmdTarget*>(this)->GetMessageMap(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TableBase, CWnd)
    ON_MESSAGE(WM_TEST_FIRST, OnFirst)
    ON_MESSAGE(WM_TEST_SECOND, OnSecond)
    ON_COMMAND_RANGE(200, 209, OnRange)
    ON_NOTIFY(NM_CLICK, kNotifyId, OnClick)
    ON_NOTIFY(NM_DBLCLK, kNotifyId, OnDoubleClick)
END_MESSAGE_MAP()

class Overriding : public TableBase {
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Overriding, TableBase)
    ON_MESSAGE(WM_TEST_FIRST, OnOverride)
    ON_COMMAND(205, OnOne)
    ON_NOTIFY(NM_CLICK, kNotifyId, OnOtherClick)
END_MESSAGE_MAP()

class Sibling : public TableBase {
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Sibling, TableBase)
    ON_MESSAGE(WM_TEST_SIBLING, OnSecond)
END_MESSAGE_MAP()

struct Expect {
    const char* what;
    std::string call; // empty: nobody handles it
    LRESULT result;
};

// Sends one message of a kind to the window and tells what ran.
Expect SendKind(TableBase& w, int kind)
{
    w.calls.clear();
    LRESULT r = 0;
    const char* what = "";
    switch (kind) {
    case 0: what = "first"; r = w.SendMessage(WM_TEST_FIRST); break;
    case 1: what = "second"; r = w.SendMessage(WM_TEST_SECOND); break;
    case 2: what = "sibling's own"; r = w.SendMessage(WM_TEST_SIBLING); break;
    case 3: what = "command 204"; r = w.SendMessage(WM_COMMAND, MAKEWPARAM(204, 0), 0); break;
    case 4: what = "command 205"; r = w.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0); break;
    case 5: what = "command 210"; r = w.SendMessage(WM_COMMAND, MAKEWPARAM(210, 0), 0); break;
    case 6: what = "click"; r = w.Notify(NM_CLICK, kNotifyId); break;
    case 7: what = "double click"; r = w.Notify(NM_DBLCLK, kNotifyId); break;
    case 8: what = "click of another id"; r = w.Notify(NM_CLICK, kNotifyId + 1); break;
    default: break;
    }
    return Expect{what, w.calls.empty() ? std::string() : w.calls.front(), r};
}

constexpr int kKinds = 9;

TEST(MessageDispatch, EachClassGetsItsOwnTableAnswersAndTheyStayTheSame)
{
    TableBase base;
    Overriding overriding;
    Sibling sibling;
    ASSERT_TRUE(base.CreateTop());
    ASSERT_TRUE(overriding.CreateTop());
    ASSERT_TRUE(sibling.CreateTop());
    const Expect forBase[kKinds] = {
        {"first", "first", 1},       {"second", "second", 2},     {"sibling's own", "", 0},
        {"command 204", "range 204", 1}, {"command 205", "range 205", 1}, {"command 210", "", 0},
        {"click", "click", 11},      {"double click", "double click", 12}, {"click of another id", "", 0},
    };
    const Expect forOverriding[kKinds] = {
        {"first", "override", 3},    {"second", "second", 2},     {"sibling's own", "", 0},
        {"command 204", "range 204", 1}, {"command 205", "one", 1},   {"command 210", "", 0},
        {"click", "other click", 13}, {"double click", "double click", 12}, {"click of another id", "", 0},
    };
    const Expect forSibling[kKinds] = {
        {"first", "first", 1},       {"second", "second", 2},     {"sibling's own", "second", 2},
        {"command 204", "range 204", 1}, {"command 205", "range 205", 1}, {"command 210", "", 0},
        {"click", "click", 11},      {"double click", "double click", 12}, {"click of another id", "", 0},
    };
    struct Window {
        const char* name;
        TableBase* wnd;
        const Expect* expected;
    };
    // Each class in turn answers first once, so no class lives off another's answers.
    const Window orders[][3] = {
        {{"overriding", &overriding, forOverriding}, {"sibling", &sibling, forSibling}, {"base", &base, forBase}},
        {{"base", &base, forBase}, {"sibling", &sibling, forSibling}, {"overriding", &overriding, forOverriding}},
        {{"sibling", &sibling, forSibling}, {"overriding", &overriding, forOverriding}, {"base", &base, forBase}},
    };
    for (const auto& order : orders)
        for (int kind = 0; kind < kKinds; ++kind)
            for (const Window& win : order)
                for (int again = 0; again < 2; ++again) {
                    Expect got = SendKind(*win.wnd, kind);
                    const Expect& want = win.expected[kind];
                    SCOPED_TRACE(std::string(win.name) + ", " + want.what + (again ? ", again" : ""));
                    EXPECT_EQ(got.call, want.call);
                    EXPECT_EQ(got.result, want.result);
                }
}

TEST(MessageDispatch, ALookUpAnswersTheEntryTheTableWalkFinds)
{
    Overriding w;
    const AFX_MSGMAP* table = w.Table();
    const AFX_MSGMAP* base = table->pfnGetBaseMap();
    // The table's own entries in order, then its base's.
    const AFX_MSGMAP_ENTRY* own = table->lpEntries;
    const AFX_MSGMAP_ENTRY* inherited = base->lpEntries;
    struct Case {
        const char* name;
        UINT message, code, id;
        const AFX_MSGMAP_ENTRY* entry;
    };
    const Case cases[] = {
        {"overridden message", WM_TEST_FIRST, 0, 0, &own[0]},
        {"inherited message", WM_TEST_SECOND, 0, 0, &inherited[1]},
        {"code and id of a plain message do not count", WM_TEST_SECOND, 5, 77, &inherited[1]},
        {"unhandled message", WM_TEST_SIBLING, 0, 0, nullptr},
        {"overridden id in a range", WM_COMMAND, CN_COMMAND, 205, &own[1]},
        {"the range around it", WM_COMMAND, CN_COMMAND, 209, &inherited[2]},
        {"outside the range", WM_COMMAND, CN_COMMAND, 210, nullptr},
        {"overridden notification", WM_NOTIFY, NM_CLICK, kNotifyId, &own[2]},
        {"inherited notification", WM_NOTIFY, NM_DBLCLK, kNotifyId, &inherited[4]},
        {"notification of another id", WM_NOTIFY, NM_DBLCLK, kNotifyId + 1, nullptr},
    };
    for (int round = 0; round < 3; ++round)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
            EXPECT_EQ(CCmdTarget::FindEntry(table, c.message, c.code, c.id, false), c.entry);
            // No reflected entries in these tables.
            EXPECT_EQ(CCmdTarget::FindEntry(table, c.message, c.code, c.id, true), nullptr);
        }
    EXPECT_EQ(CCmdTarget::FindEntry(nullptr, WM_TEST_FIRST, 0, 0, false), nullptr);
}

// A control that handles its own click (reflected) and its parent's click of
// another control: the two look-ups differ only in being reflected.
UINT g_dispatchRegistered = 0;

class Reflecting : public CWnd {
public:
    std::vector<std::string> calls;
    void OnOwnClick(NMHDR*, LRESULT*) { calls.push_back("own click"); }
    void OnChildClick(NMHDR*, LRESULT*) { calls.push_back("child click"); }
    void OnOwnChange() { calls.push_back("own change"); }
    LRESULT OnRegistered(WPARAM, LPARAM)
    {
        calls.push_back("registered");
        return 21;
    }
    LRESULT OnPlain(WPARAM, LPARAM)
    {
        calls.push_back("plain");
        return 22;
    }
    const AFX_MSGMAP* Table() const { return static_cast<const CCmdTarget*>(this)->GetMessageMap(); }
    DECLARE_MESSAGE_MAP()
};

constexpr UINT WM_TEST_PLAIN = 0xC3F0; // in the registered range, handled as a plain message

BEGIN_MESSAGE_MAP(Reflecting, CWnd)
    ON_NOTIFY(NM_CLICK, 0, OnChildClick)
    ON_NOTIFY_REFLECT(NM_CLICK, OnOwnClick)
    ON_CONTROL_REFLECT(EN_CHANGE, OnOwnChange)
    ON_REGISTERED_MESSAGE(g_dispatchRegistered, OnRegistered)
    ON_MESSAGE(WM_TEST_PLAIN, OnPlain)
END_MESSAGE_MAP()

TEST(MessageDispatch, ReflectedAndRegisteredEntriesAreFoundAsTheWalkFindsThem)
{
    Reflecting w;
    const AFX_MSGMAP* table = w.Table();
    const AFX_MSGMAP_ENTRY* e = table->lpEntries;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(CCmdTarget::FindEntry(table, WM_NOTIFY, NM_CLICK, 0, false), &e[0]);
        // A reflected entry takes every id.
        EXPECT_EQ(CCmdTarget::FindEntry(table, WM_NOTIFY, NM_CLICK, 0, true), &e[1]);
        EXPECT_EQ(CCmdTarget::FindEntry(table, WM_NOTIFY, NM_CLICK, 55, true), &e[1]);
        EXPECT_EQ(CCmdTarget::FindEntry(table, WM_NOTIFY, NM_CLICK, 55, false), nullptr);
        EXPECT_EQ(CCmdTarget::FindEntry(table, WM_COMMAND, EN_CHANGE, 0, true), &e[2]);
        EXPECT_EQ(CCmdTarget::FindEntry(table, WM_COMMAND, EN_CHANGE, 0, false), nullptr);
    }

    // The registered variable is read when the message arrives: an answer found
    // before it named the message does not hold after, nor the other way round.
    ASSERT_TRUE(w.CreateEx(0, "Reflecting", "", WS_POPUP, 0, 0, 20, 20, nullptr, 0));
    const UINT id = RegisterWindowMessage("RECEIPTS_DISPATCH_TEST");
    ASSERT_GE(id, REGISTERED_MESSAGE_FIRST);
    ASSERT_NE(id, WM_TEST_PLAIN);
    g_dispatchRegistered = 0;
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(w.SendMessage(id, 0, 0), 0);
    EXPECT_EQ(w.calls, std::vector<std::string>{});
    g_dispatchRegistered = id;
    for (int round = 0; round < 2; ++round)
        EXPECT_EQ(w.SendMessage(id, 0, 0), 21);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"registered", "registered"}));
    // The variable now names the plain entry's message: the registered entry comes first.
    w.calls.clear();
    EXPECT_EQ(w.SendMessage(WM_TEST_PLAIN, 0, 0), 22);
    g_dispatchRegistered = WM_TEST_PLAIN;
    EXPECT_EQ(w.SendMessage(WM_TEST_PLAIN, 0, 0), 21);
    EXPECT_EQ(w.SendMessage(id, 0, 0), 0);
    g_dispatchRegistered = id;
    EXPECT_EQ(w.SendMessage(WM_TEST_PLAIN, 0, 0), 22);
    EXPECT_EQ(w.calls, (std::vector<std::string>{"plain", "registered", "plain"}));
    w.DestroyWindow();
    g_dispatchRegistered = 0;
}

} // namespace
