/*
 * Keeps a language code, German by default, under a mutex and loads Qt's qtbase translation file
 * for it into the running application. Setting a new code reinstalls at once. Installing first
 * removes and deletes the translator it installed before, then keeps a new one only if its file
 * loads. Without an application object nothing is installed and only the stored code changes.
 */
#include "platform/gui/kernel/UiLanguage.h"

#include "platform/gui/kernel/QtBridge_p.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <mutex>
#include <string>

namespace {

struct LanguageState {
    std::mutex mutex;
    std::string code = "de";
    QTranslator* installed = nullptr; // owned by the application object
};

LanguageState& State()
{
    static auto* s = new LanguageState; // kept past static destruction, like the application
    return *s;
}

} // namespace

namespace Platform {

void InstallUserInterfaceTranslations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr)
        return;
    LanguageState& s = State();
    std::string code;
    {
        std::lock_guard lock(s.mutex);
        code = s.code;
    }
    if (s.installed != nullptr) {
        QCoreApplication::removeTranslator(s.installed);
        delete s.installed;
        s.installed = nullptr;
    }
    auto* translator = new QTranslator(app);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // An empty code, which a null argument also gives, installs nothing, so Qt's untranslated
    // texts show.
    if (!code.empty() && translator->load(QStringLiteral("qtbase_") + QString::fromStdString(code), folder)) {
        QCoreApplication::installTranslator(translator);
        s.installed = translator;
    } else {
        delete translator;
    }
}

void SetUserInterfaceLanguage(const char* isoCode)
{
    const std::string code = isoCode != nullptr ? isoCode : "";
    {
        LanguageState& s = State();
        std::lock_guard lock(s.mutex);
        // An unchanged code returns here without reinstalling the same translations.
        if (s.code == code)
            return;
        s.code = code;
    }
    InstallUserInterfaceTranslations();
}

CString GetUserInterfaceLanguage()
{
    LanguageState& s = State();
    std::lock_guard lock(s.mutex);
    return CString(s.code.c_str());
}

} // namespace Platform
