#include "MoskCore/ShareSetupList.h"

#include "JsonFields.h"
#include "MoskCore/Characters.h"

#include <algorithm>

namespace mosk {

ShareSetupList::ShareSetupList(ShareSetup first) : m_activeID(first.id) { m_setups.push_back(std::move(first)); }

ShareSetupList::ShareSetupList(std::vector<ShareSetup> setups, Uuid activeID)
    : m_setups(std::move(setups)), m_activeID(activeID) {}

ShareSetup* ShareSetupList::find(const Uuid& id) {
    const auto it =
        std::find_if(m_setups.begin(), m_setups.end(), [&](const ShareSetup& setup) { return setup.id == id; });
    return it == m_setups.end() ? nullptr : &*it;
}

const ShareSetup& ShareSetupList::active() const {
    const auto it =
        std::find_if(m_setups.begin(), m_setups.end(), [&](const ShareSetup& setup) { return setup.id == m_activeID; });
    return it == m_setups.end() ? m_setups.front() : *it;
}

ShareSetup ShareSetupList::addCopyOfActive(std::optional<std::string> name) {
    ShareSetup copy = active();
    copy.id = Uuid::random();
    if (name) {
        copy.name = std::move(*name);
    } else {
        std::vector<std::string> names;
        names.reserve(m_setups.size());
        for (const ShareSetup& setup : m_setups) {
            names.push_back(setup.name);
        }
        copy.name = nextName(names);
    }
    m_setups.push_back(copy);
    m_activeID = copy.id;
    return copy;
}

std::string ShareSetupList::nextName(const std::vector<std::string>& existing) {
    // At most existing.size() names can be taken, so this ends by N = existing.size() + 2.
    for (std::size_t n = 2;; ++n) {
        std::string candidate = "Setup " + std::to_string(n);
        if (std::find(existing.begin(), existing.end(), candidate) == existing.end()) {
            return candidate;
        }
    }
}

bool ShareSetupList::activate(Uuid id) {
    if (find(id) == nullptr) {
        return false;
    }
    m_activeID = id;
    return true;
}

void ShareSetupList::rename(Uuid id, std::string_view name) {
    const std::string_view trimmed = trimWhitespaceAndLineBreaks(name);
    if (trimmed.empty()) {
        return;
    }
    if (ShareSetup* setup = find(id)) {
        setup->name = std::string(trimmed);
    }
}

void ShareSetupList::remove(Uuid id) {
    if (m_setups.size() < 2) {
        return;
    }
    const auto it =
        std::find_if(m_setups.begin(), m_setups.end(), [&](const ShareSetup& setup) { return setup.id == id; });
    if (it == m_setups.end()) {
        return;
    }
    m_setups.erase(it);
    if (m_activeID == id) {
        m_activeID = m_setups.front().id;
    }
}

nlohmann::json ShareSetupList::toJson() const {
    nlohmann::json setups = nlohmann::json::array();
    for (const ShareSetup& setup : m_setups) {
        setups.push_back(setup.toJson());
    }
    return {{"setups", std::move(setups)}, {"activeID", m_activeID.toString()}};
}

std::string ShareSetupList::encode() const { return json_fields::dump(toJson()); }

Decoded<ShareSetupList> ShareSetupList::fromJson(const nlohmann::json& json) {
    if (!json.is_object()) {
        return DecodeError{"", "Expected an object"};
    }
    std::vector<ShareSetup> setups;
    Uuid activeID;
    json_fields::ObjectReader reader(json, "");
    reader.requiredList("setups", setups, &ShareSetup::fromJson);
    if (!reader.error && setups.empty()) {
        reader.fail("setups", "No setups");
    }
    reader.required("activeID", activeID);
    if (reader.error) {
        return *reader.error;
    }
    const bool known =
        std::any_of(setups.begin(), setups.end(), [&](const ShareSetup& setup) { return setup.id == activeID; });
    if (!known) {
        activeID = setups.front().id;
    }
    return ShareSetupList(std::move(setups), activeID);
}

Decoded<ShareSetupList> ShareSetupList::decode(std::string_view text) {
    json_fields::Json json;
    if (auto error = json_fields::parseObject(text, json)) {
        return *error;
    }
    return fromJson(json);
}

}  // namespace mosk
