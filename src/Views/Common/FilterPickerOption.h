#pragma once

#include <QComboBox>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One choice of a filter picker: the value and the title it shows as plain text. A picker
// keeps its options and reads a choice back as the option's value, never as a row number
// that another list has to agree with.
template<typename T> struct FilterPickerOption
{
    T value;
    QString title;
};

// The option for `value`, titled by `titleOf(value)`.
template<typename T, typename TitleOf> FilterPickerOption<T> filterPickerOption(const T &value, TitleOf titleOf)
{
    return {value, titleOf(value)};
}

// The titles in order, for a segmented control.
template<typename T> QStringList filterPickerTitles(const QList<FilterPickerOption<T>> &options)
{
    QStringList titles;
    for (const FilterPickerOption<T> &option : options)
        titles.append(option.title);
    return titles;
}

// The index of the option holding `value`, -1 when none does.
template<typename T> int filterPickerIndex(const QList<FilterPickerOption<T>> &options, const T &value)
{
    for (int i = 0; i < options.size(); ++i) {
        if (options.at(i).value == value)
            return i;
    }
    return -1;
}

// The value of the option at `index`, nothing outside the list.
template<typename T> std::optional<T> filterPickerValue(const QList<FilterPickerOption<T>> &options, int index)
{
    if (index < 0 || index >= options.size())
        return std::nullopt;
    return options.at(index).value;
}

// Puts the options in the picker in place of what it held and shows `current` (no row when
// no option holds it). The picker's own signals stay quiet: it only follows the value.
template<typename T>
void fillFilterPicker(QComboBox *picker, const QList<FilterPickerOption<T>> &options, const T &current)
{
    const QSignalBlocker quiet(picker);
    picker->clear();
    for (const FilterPickerOption<T> &option : options)
        picker->addItem(option.title);
    picker->setCurrentIndex(filterPickerIndex(options, current));
}
