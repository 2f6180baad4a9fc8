/*
 * Keeps the visible texts of forms in step with one active language. Each translator lists itself
 * with the application's dispatcher for as long as it lives, and a switch there walks that list
 * and has each one write its texts again. Entries tie a control or menu item to its texts, and
 * Pick chooses which text applies, both for those entries and for the keyed strings.
 */
#include "platform/ui/Translator.h"

#include "platform/ui/Application.h"
#include "platform/ui/Control.h"
#include "platform/ui/Menus.h"

#include <algorithm>

namespace platform::ui {

const std::vector<std::string>& LangDispatcher::LanguageNames()
{
    static const std::vector<std::string> names = {"Portuguese", "Spanish", "English"};
    return names;
}

void LangDispatcher::SetActiveLanguage(int language)
{
    if (language < 1 || language > static_cast<int>(LanguageNames().size()))
        throw EInvalidOperation("Idioma desconhecido: " + std::to_string(language));
    // Stored as well as passed on, because a translator created later takes its first language
    // from here.
    active_ = language;
    for (Translator* t : translators_)
        t->Translate(language);
}

Translator::Translator(Component* AOwner, std::string AName)
    : Component(AOwner, std::move(AName)), language_(App().Languages().ActiveLanguage())
{
    App().Languages().translators_.push_back(this);
}

Translator::~Translator()
{
    auto& list = App().Languages().translators_;
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

const std::string& Translator::Pick(const std::vector<std::string>& texts, int language)
{
    static const std::string none;
    if (texts.empty())
        return none;
    // Languages count from 1, so Spanish, 2, reads texts[1]. With a single text that index is out
    // of range and the first text is given; an empty one falls back the same way.
    size_t index = static_cast<size_t>(language - 1);
    return index < texts.size() && !texts[index].empty() ? texts[index] : texts.front();
}

void Translator::Add(Component* target, Property property, std::vector<std::string> texts)
{
    // Apply can write only to controls and menu items, so other targets are refused here rather
    // than ignored there.
    if (!dynamic_cast<Control*>(target) && !dynamic_cast<MenuItem*>(target))
        throw EInvalidOperation("O componente " + target->Name() + " não tem texto a traduzir");
    entries_.push_back({std::make_unique<ComponentRef<Component>>(target), property, std::move(texts)});
    Apply(entries_.back());
}

void Translator::AddCaption(Component* target, std::vector<std::string> texts)
{
    Add(target, Property::Caption, std::move(texts));
}

void Translator::AddHint(Component* target, std::vector<std::string> texts)
{
    Add(target, Property::Hint, std::move(texts));
}

void Translator::AddString(const std::string& key, std::vector<std::string> texts)
{
    strings_[key] = std::move(texts);
}

std::string Translator::GetText(const std::string& key) const
{
    auto it = strings_.find(key);
    if (it == strings_.end())
        throw EInvalidOperation("O tradutor " + Name() + " não tem o texto " + key);
    return Pick(it->second, language_);
}

void Translator::Apply(const Entry& entry) const
{
    const std::string& text = Pick(entry.texts, language_);
    Component* target = entry.target->get();
    if (auto* control = dynamic_cast<Control*>(target))
        (entry.property == Property::Caption ? control->Caption : control->Hint) = text;
    else if (auto* item = dynamic_cast<MenuItem*>(target))
        (entry.property == Property::Caption ? item->Caption : item->Hint) = text;
}

void Translator::Translate(int language)
{
    language_ = language;
    for (const auto& entry : entries_)
        Apply(entry);
}

}
