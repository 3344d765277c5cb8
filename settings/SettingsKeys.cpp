/*
 * Maps a parsed profile to SettingsFileContent and back, using the same key tables in both
 * directions, so a row added to a table is both read and written. Reading first settles whether
 * the file is of another version, then fetches values through Reader, which gives the default for
 * a missing key. Writing builds the sections in a fixed order. The flags, texts, window places and
 * interface choices are spelled out separately in the two functions, so their key names must be
 * kept equal by hand.
 */
#include "settings/SettingsKeys.h"

#include "textio/Cp1251.h"

#include <array>

namespace {

// Keeps a reference, so the profile must outlive the reader.
struct Reader {
    const Profile& profile;
    bool skipVersioned; // Param and FormPos count as deleted

    bool Skipped(std::string_view section) const {
        return skipVersioned && (SameName(section, "Param") || SameName(section, "FormPos"));
    }
    int32_t Integer(std::string_view section, std::string_view key, int32_t def) const {
        if (Skipped(section)) {
            return def;
        }
        const auto text = profile.Get(section, key);
        if (!text) {
            return def;
        }
        // A value that is present but does not parse as a number gives the default, just as a
        // missing key does.
        return ProfileInteger(*text).value_or(def);
    }
    bool Boolean(std::string_view section, std::string_view key, bool def) const {
        // Any number except 0 reads as true: a 2 in the file becomes true and is written back as
        // 1.
        return Integer(section, key, def ? 1 : 0) != 0;
    }
    std::string String(std::string_view section, std::string_view key, const std::string& def) const {
        // Skipped is not asked here, because no text is read from Param or FormPos; a text key
        // added to either would need that check.
        const auto text = profile.Get(section, key);
        return text ? Cp1251ToUtf8(*text) : def;
    }
};

// The key number of each placed window in the file, in the order of PlacedWindow: the numbers
// older copies gave their windows (there never was a window 2).
constexpr std::array<int, kPlacedWindowCount> kWindowKeyNumbers = {1, 3, 4, 5, 6, 7, 8, 9};

// The fields of the Param section in the file's order.
struct IntKey {
    const char* key;
    // A pointer to member lets one row serve the read, the write and the lookup of the default in
    // a fresh Settings.
    int32_t Settings::*field;
};
constexpr IntKey kUnitKeys[] = {
    {"Vozduh", &Settings::AirMeter},       {"Temperature", &Settings::CoolantSensor},
    {"KHH", &Settings::IdleValveUnit},     {"DZ", &Settings::ThrottleUnit},
    {"Standart", &Settings::EnginePreset},
};
// The six graphs' keys are the prefix and the graph's number: "col1".."col6", "Grafik1".."Grafik6".
struct GraphKey {
    const char* prefix;
    // The loops over the graphs use a literal 6, which must change together with this size.
    std::array<int32_t, 6> Settings::*field;
};
constexpr GraphKey kGraphKeys[] = {{"col", &Settings::GraphColours}, {"Grafik", &Settings::GraphChannels}};
constexpr IntKey kInjectorKeys[] = {
    {"PrFors", &Settings::InjectorFlow},
    {"KolFors", &Settings::InjectorCount},
    {"ChastFors", &Settings::InjectionsPerCycle},
};

// The settings window's one-line fields cannot hold a line break, but a value with one would
// start a new key in the file: it is written as a space.
std::string OneLine(const std::string& utf8) {
    // Converting first makes every character one byte, so the loop can replace bytes in place; a
    // CR LF pair becomes two spaces.
    std::string text = Utf8ToCp1251(utf8);
    for (char& c : text) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return text;
}

} // namespace

bool IsOtherSettingsVersion(const Profile& profile) {
    // A missing or unreadable version counts as 1001. The test is for inequality, so a newer file
    // is another version just as an older one is. Nothing is skipped in this read, since its
    // result decides the skipping.
    return Reader{profile, false}.Integer("Main", "Version", 1001) != kSettingsVersion;
}

// Names the same sections as Reader::Skipped; the two must stay in step.
bool IsVersionedSection(const Profile::Section& section) {
    return SameName(section.name, "Param") || SameName(section.name, "FormPos");
}

SettingsFileContent SettingsFromProfile(const Profile& profile) {
    Reader r{profile, false};
    // Must be set before the reads below, or values of another version would be taken from Param
    // and FormPos.
    r.skipVersioned = IsOtherSettingsVersion(profile);
    SettingsFileContent c;
    const Settings defaults;
    for (const IntKey& k : kUnitKeys) {
        c.Values.*k.field = r.Integer("Param", k.key, defaults.*k.field);
    }
    c.Values.InvertingCable = r.Boolean("Param", "Adapter", defaults.InvertingCable);
    c.Values.DTR = r.Boolean("Param", "DTR", defaults.DTR);
    c.Values.ReduceCpuLoad = r.Boolean("Param", "LowCP", defaults.ReduceCpuLoad);
    for (const GraphKey& k : kGraphKeys) {
        for (size_t i = 0; i < 6; ++i) {
            // Graphs count from 1 in the file and from 0 in the array: i = 0 reads "col1" into
            // element 0. The parentheses below are needed because [] binds tighter than .*.
            const std::string key = k.prefix + std::to_string(i + 1);
            (c.Values.*k.field)[i] = r.Integer("Param", key, (defaults.*k.field)[i]);
        }
    }
    for (const IntKey& k : kInjectorKeys) {
        c.Values.*k.field = r.Integer("Param", k.key, defaults.*k.field);
    }
    // These texts are not part of Settings, so the default is the field's own initial value.
    c.CarModel = r.String("Koment", "Marka", c.CarModel);
    c.EngineType = r.String("Koment", "DVS", c.EngineType);
    c.Transmission = r.String("Koment", "Transm", c.Transmission);
    for (size_t w = 0; w < kPlacedWindowCount; ++w) {
        // The key number is not the index: w = 1 gives number 3, hence "3X" and "3Y".
        const std::string n = std::to_string(kWindowKeyNumbers[w]);
        c.Places[w].X = r.Integer("FormPos", n + "X", 0);
        c.Places[w].Y = r.Integer("FormPos", n + "Y", 0);
    }
    // An unknown value counts as no choice: a newer copy's language falls back to the locale.
    const std::string language = r.String("Interface", "Language", "");
    if (SameName(language, "ru")) {
        c.ChosenLanguage = InterfaceLanguage::Russian;
    } else if (SameName(language, "en")) {
        c.ChosenLanguage = InterfaceLanguage::English;
    }
    const std::string units = r.String("Interface", "Units", "");
    if (SameName(units, "metric")) {
        c.ChosenUnits = UnitSystem::Metric;
    } else if (SameName(units, "imperial")) {
        c.ChosenUnits = UnitSystem::Imperial;
    }
    return c;
}

std::vector<ProfileSection> SettingsKeys(const SettingsFileContent& c) {
    // The indexes 0 to 3 used below depend on this order.
    std::vector<ProfileSection> own{{"Main", {}}, {"Param", {}}, {"Koment", {}}, {"FormPos", {}}};
    auto integer = [](int32_t v) { return std::to_string(v); };
    own[0].keys.emplace_back("Version", integer(kSettingsVersion));
    for (const IntKey& k : kUnitKeys) {
        own[1].keys.emplace_back(k.key, integer(c.Values.*k.field));
    }
    own[1].keys.emplace_back("Adapter", integer(c.Values.InvertingCable ? 1 : 0));
    own[1].keys.emplace_back("DTR", integer(c.Values.DTR ? 1 : 0));
    own[1].keys.emplace_back("LowCP", integer(c.Values.ReduceCpuLoad ? 1 : 0));
    for (const GraphKey& k : kGraphKeys) {
        for (size_t i = 0; i < 6; ++i) {
            own[1].keys.emplace_back(k.prefix + std::to_string(i + 1), integer((c.Values.*k.field)[i]));
        }
    }
    for (const IntKey& k : kInjectorKeys) {
        own[1].keys.emplace_back(k.key, integer(c.Values.*k.field));
    }
    own[2].keys.emplace_back("Marka", OneLine(c.CarModel));
    own[2].keys.emplace_back("DVS", OneLine(c.EngineType));
    own[2].keys.emplace_back("Transm", OneLine(c.Transmission));
    for (size_t w = 0; w < kPlacedWindowCount; ++w) {
        const std::string n = std::to_string(kWindowKeyNumbers[w]);
        own[3].keys.emplace_back(n + "X", integer(c.Places[w].X));
        own[3].keys.emplace_back(n + "Y", integer(c.Places[w].Y));
    }
    // Interface is added only if a choice was made, so that "no choice" reads back as no choice
    // and not as a fixed language or unit system.
    ProfileSection chosen{"Interface", {}};
    if (c.ChosenLanguage) {
        // Whatever is not English is written as "ru"; a third language needs its own case here and
        // in SettingsFromProfile.
        chosen.keys.emplace_back("Language", *c.ChosenLanguage == InterfaceLanguage::English ? "en" : "ru");
    }
    if (c.ChosenUnits) {
        chosen.keys.emplace_back("Units", *c.ChosenUnits == UnitSystem::Imperial ? "imperial" : "metric");
    }
    if (!chosen.keys.empty()) {
        own.push_back(std::move(chosen));
    }
    return own;
}
