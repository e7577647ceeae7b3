#pragma once
// A spelling dictionary of one language (hunspell's files), opened once per
// process and shared: whether a text is a word of the language, with its
// inflections (plurals, genders, verb forms) as the dictionary's affix rules
// give them. The only code that includes hunspell.

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class Hunspell;

class SpellDictionary {
public:
    // The dictionary of Language (as "es_MX": Language.aff and Language.dic)
    // from the folder MERVANE_DICCIONARIOS names, else the program's folder
    // "diccionarios", else the system's hunspell folder; null when none of
    // them holds it. Opened on the first call, never closed.
    static const SpellDictionary* open(const std::string& Language);

    // Whether Utf8 is a word of the dictionary as written: "mesa" is a word,
    // "Mesa" and "MESA" too; "rosas" and "Rosas" where the dictionary has the
    // name. Safe from any thread.
    bool knows(std::string_view Utf8) const;
    // The dictionary forms Utf8 comes from (for "palos": "palo"; for
    // "cierra": "cerrar"); empty for a word it does not know.
    std::vector<std::string> stems(std::string_view Utf8) const;

    // Where it was read from, and how long that took (for the benchmarks).
    const std::string& path() const { return m_path; }
    double loadSeconds() const { return m_segundos; }

    ~SpellDictionary();
    SpellDictionary(const SpellDictionary&) = delete;
    SpellDictionary& operator=(const SpellDictionary&) = delete;

private:
    SpellDictionary(const std::string& Aff, const std::string& Dic);

    std::unique_ptr<Hunspell> m_hunspell;
    mutable std::mutex m_mutex; // hunspell keeps working state between calls
    std::string m_path;
    double m_segundos = 0;
};
