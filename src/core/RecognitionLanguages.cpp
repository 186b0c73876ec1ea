#include "MoskCore/RecognitionLanguages.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cctype>

namespace mosk {

namespace {

std::string lower(std::string_view text) {
    std::string result(text);
    std::transform(result.begin(), result.end(), result.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return result;
}

// The tesseract name of the language of one POSIX locale name; empty when there is none.
std::string tesseractLanguage(std::string_view locale) {
    std::string_view modifier;
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    if (const auto dot = locale.find('.'); dot != std::string_view::npos) {
        locale = locale.substr(0, dot);
    }
    std::string_view territory;
    if (const auto underscore = locale.find_first_of("_-"); underscore != std::string_view::npos) {
        territory = locale.substr(underscore + 1);
        locale = locale.substr(0, underscore);
    }
    const std::string language = lower(locale);
    const std::string variant = lower(modifier);
    const std::string region = lower(territory);
    if (language.size() < 2 || language.size() > 3 ||
        !std::all_of(language.begin(), language.end(), [](unsigned char c) { return std::islower(c); })) {
        return {};
    }
    // Where tesseract's names are not the ISO 639-2 code of the language: scripts and a
    // macrolanguage.
    if (language == "zh") {
        const bool traditional =
            region == "tw" || region == "hk" || region == "mo" || region == "hant" || variant == "hant";
        return traditional ? "chi_tra" : "chi_sim";
    }
    if (language == "sr") {
        return variant == "latin" || region == "latn" ? "srp_latn" : "srp";
    }
    if (language == "uz") {
        return variant == "cyrillic" || region == "cyrl" ? "uzb_cyrl" : "uzb";
    }
    if (language == "az") {
        return variant == "cyrillic" || region == "cyrl" ? "aze_cyrl" : "aze";
    }
    if (language == "nb" || language == "nn" || language == "no") {
        return "nor";
    }
    if (language == "ku") {
        return "kmr";
    }
    if (language.size() == 3) {
        return language;
    }
    // ICU knows the three-letter (terminology) code of every two-letter one: de → deu.
    const icu::Locale icuLocale(language.c_str());
    return icuLocale.getISO3Language();
}

}  // namespace

std::vector<std::string> recognitionLanguages(const std::vector<std::string>& locales,
                                              const std::function<bool(std::string_view)>& installed) {
    std::vector<std::string> languages;
    const auto add = [&](const std::string& language) {
        if (!language.empty() && std::find(languages.begin(), languages.end(), language) == languages.end() &&
            installed(language)) {
            languages.push_back(language);
        }
    };
    for (const std::string& value : locales) {
        std::string_view rest = value;
        while (!rest.empty()) {
            const auto colon = rest.find(':');
            const std::string_view locale = rest.substr(0, colon);
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
            if (locale != "C" && locale != "POSIX" && !locale.starts_with("C.")) {
                add(tesseractLanguage(locale));
            }
        }
    }
    // English goes last: the user's own languages come first.
    std::erase(languages, "eng");
    if (installed("eng")) {
        languages.push_back("eng");
    }
    return languages;
}

}  // namespace mosk
