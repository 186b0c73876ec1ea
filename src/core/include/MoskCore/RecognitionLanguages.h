#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mosk {

// The languages that text recognition reads for a user, named as tesseract names its language
// data ("deu", "chi_sim", "srp_latn"): the languages of the user's locales whose data is
// installed, in the order given, then English ("eng"), which the recognition always has.
//
// `locales` are the values of the locale variables in the order of preference (LANGUAGE, a
// list separated by colons, then LC_ALL, LC_MESSAGES and LANG); each names a POSIX locale,
// language[_territory][.codeset][@modifier] ("de_DE.UTF-8", "sr_RS@latin", "zh_TW"), or a bare
// language ("de"). Empty values, "C" and "POSIX" add nothing. `installed` says whether the data
// of a tesseract language is there.
std::vector<std::string> recognitionLanguages(const std::vector<std::string>& locales,
                                              const std::function<bool(std::string_view)>& installed);

}  // namespace mosk
