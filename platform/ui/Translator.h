#pragma once

#include "platform/ui/Component.h"

#include <map>

namespace platform::ui {

class Translator;

// The languages of the translated forms, numbered from 1, and the active one.
class LangDispatcher {
public:
    static const std::vector<std::string>& LanguageNames();  // "Portuguese", "Spanish", "English"
    int ActiveLanguage() const { return active_; }
    // Switches every translator; a number outside the list raises.
    void SetActiveLanguage(int language);

private:
    friend class Translator;
    int active_ = 1;
    std::vector<Translator*> translators_;
};

// The per-form translator: captions, hints and fixed texts in each
// language, applied when the dispatcher switches. A text missing for a
// language falls back to the first language's.
class Translator : public Component {
public:
    explicit Translator(Component* AOwner, std::string AName = {});
    ~Translator() override;

    // Texts in language order; the component's current language is applied at once.
    void AddCaption(Component* target, std::vector<std::string> texts);
    void AddHint(Component* target, std::vector<std::string> texts);
    void AddString(const std::string& key, std::vector<std::string> texts);

    // The fixed text in the active language; an unknown key raises.
    std::string GetText(const std::string& key) const;
    int Language() const { return language_; }
    void Translate(int language);

private:
    enum class Property { Caption, Hint };
    struct Entry {
        std::unique_ptr<ComponentRef<Component>> target;
        Property property;
        std::vector<std::string> texts;
    };
    static const std::string& Pick(const std::vector<std::string>& texts, int language);
    void Apply(const Entry& entry) const;
    void Add(Component* target, Property property, std::vector<std::string> texts);

    int language_;
    std::vector<Entry> entries_;
    std::map<std::string, std::vector<std::string>> strings_;
};

}
