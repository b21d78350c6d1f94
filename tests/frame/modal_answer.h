#pragma once
// Lets the next modal dialogs really show, and runs one action for each from
// inside its modal loop (typing, clicking, reading what it shows). Every
// action must end its dialog; a dialog beyond the list fails the test and
// is cancelled unseen.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include <functional>
#include <vector>

class ModalAnswer : public wxModalDialogHook {
public:
    using Action = std::function<void(wxDialog&)>;
    explicit ModalAnswer(std::vector<Action> actions) : actions_(std::move(actions)) { Register(); }
    ~ModalAnswer() override {
        Unregister();
        EXPECT_EQ(shown, actions_.size()) << "dialogs shown";
    }
    ModalAnswer(const ModalAnswer&) = delete;
    ModalAnswer& operator=(const ModalAnswer&) = delete;

    size_t shown = 0;

protected:
    int Enter(wxDialog* dialog) override {
        // wxGTK's file dialog passes the hook twice on its way to the screen.
        if (dialog == current_) return wxID_NONE;
        current_ = dialog;
        if (shown >= actions_.size()) {
            ADD_FAILURE() << "unexpected dialog "
                          << wxString(dialog->GetClassInfo()->GetClassName()).utf8_string() << " "
                          << dialog->GetTitle().utf8_string();
            return wxID_CANCEL;
        }
        Action action = actions_[shown++];
        dialog->CallAfter([dialog, action] { action(*dialog); });
        return wxID_NONE;
    }
    void Exit(wxDialog*) override { current_ = nullptr; }

private:
    std::vector<Action> actions_;
    wxDialog* current_ = nullptr;
};

// The first child window of type T, searched depth first.
template <class T>
T* FindChild(wxWindow& parent) {
    for (wxWindow* child : parent.GetChildren()) {
        if (auto* found = dynamic_cast<T*>(child)) return found;
        if (T* deeper = FindChild<T>(*child)) return deeper;
    }
    return nullptr;
}
