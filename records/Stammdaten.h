// The receipt program's settings: the settings store over "data.ini" with the
// receipt keys of section "GLOBAL". Nothing is cached; make one where a setting
// is needed, so every read sees the last write of any screen or running copy.
#pragma once

#include "foundation/ZalStammdaten.h"

class CStammdaten : public CZalStammdaten {
public:
    // Keys of section "GLOBAL". Plain ints and longs are read and written with
    // the base's typed accessors under these names.
    static constexpr const char* kNumber = "NUMMER";              // int, 1
    static constexpr const char* kAuto = "AUTO";                  // int, 1
    static constexpr const char* kVatRate = "MWST";               // int, by language
    static constexpr const char* kStampId = "STAMPID";            // long, 0
    static constexpr const char* kTitleId = "TITELID";            // long, 0
    static constexpr const char* kPlace = "ORT";                  // text
    static constexpr const char* kPurpose = "FUER";               // text, lines joined by "<br>"
    static constexpr const char* kUseNumber = "USENR";            // int, 1
    static constexpr const char* kTwoPerSheet = "ZWEI";           // int, 0
    static constexpr const char* kPrintCents = "CENTDRUCKEN";     // int, by language
    static constexpr const char* kCentWord = "CENT";              // text
    static constexpr const char* kCurrency = "WAEHRUNG";          // text, "EUR"
    static constexpr const char* kNetInput = "NETTOEINGABE";      // int, 0
    static constexpr const char* kLineColor = "DruckenLineColor"; // long, 0x00BBGGRR
    static constexpr const char* kBackgroundColor = "DruckenBgColor";
    static constexpr const char* kLargerTotal = "DruckenGroesser"; // int, 0
    static constexpr const char* kMailSubject = "SUBJECT";        // text
    static constexpr const char* kMailText = "MAIL";              // text, lines joined by "<br>"
    static constexpr const char* kPrintDefaults = "StandardDrucken"; // int, 0
    static constexpr const char* kPredecessorStamp = "STEMPEL";   // text, read by the takeover
    static constexpr const char* kPredecessorOriginalSize = "ORGINAL"; // int, 0
    static constexpr const char* kColorMode = "ColorMode";        // int, 0

    static constexpr int kDefaultNumber = 1;
    static constexpr LONG kDefaultLineColor = 0x747474;
    static constexpr LONG kDefaultBackgroundColor = 0xe0e0e0;

    // "MWST" in hundredths of a percent; unwritten, the rate of the current language.
    int GetVatRate() const;
    CString GetDefaultPlace() const;
    // "FUER" with every "<br>" as CR LF.
    CString GetDefaultPurpose() const;
    // Drops every CR and stores every LF as "<br>"; the profile write's result.
    BOOL SetDefaultPurpose(const char* text) const;
    // "SUBJECT"; unwritten, string 206 in the current language.
    CString GetMailSubject() const;
    // "MAIL" with every "<br>" as CR LF; unwritten, string 207 in the current language.
    CString GetMailText() const;
    BOOL SetMailText(const char* text) const;
    // "CENT"; unwritten, string 208 in the current language.
    CString GetCentWord() const;
    // "WAEHRUNG", "EUR" when unwritten.
    CString GetCurrency() const;
    // The predecessor's stamp image file ("STEMPEL").
    CString GetPredecessorStamp() const;
    // "CENTDRUCKEN"; unwritten, 0 for German and 1 for every other language.
    int GetPrintCents() const;

    // The one-line form of a multi-line text and back.
    static CString ToStoredLines(const char* text);
    static CString FromStoredLines(const CString& stored);
};
