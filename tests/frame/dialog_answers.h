#pragma once
// Answers for the dialogs the file commands open, for wxTEST_DIALOG: each
// notes what the dialog showed and gives the answer a user would.
#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/textdlg.h>

#include <functional>
#include <string>
#include <utility>

#include "support/gui_harness.h"

// What a file dialog showed before it was answered.
struct FileDialogSeen {
    wxString message, wildcard, directory, fileName;
    long style = -1;
    int shown = 0;
};

// Picks path (and filter index, when not -1) and presses OK, or cancels.
class AnswerFileDialog : public wxExpectModalBase<wxFileDialog, AnswerFileDialog> {
public:
    AnswerFileDialog(FileDialogSeen* seen, const std::string& path, int filterIndex = -1,
                     int result = wxID_OK)
        : seen_(seen), path_(path), filterIndex_(filterIndex), result_(result) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        if (seen_) {
            seen_->message = dialog->GetMessage();
            seen_->wildcard = dialog->GetWildcard();
            seen_->directory = dialog->GetDirectory();
            seen_->fileName = dialog->GetFilename();
            seen_->style = dialog->GetWindowStyle();
            ++seen_->shown;
        }
        if (result_ == wxID_OK) {
            dialog->SetPath(wxString::FromUTF8(path_));
            if (filterIndex_ >= 0) dialog->SetFilterIndex(filterIndex_);
            // GTK's chooser takes the path asynchronously.
            WaitUntil("the file dialog holding " + path_,
                      [&] { return dialog->GetPath().utf8_string() == path_; });
        }
        return result_;
    }

private:
    FileDialogSeen* seen_;
    std::string path_;
    int filterIndex_, result_;
};

// The same answer, and then() once it is given: what the command does with
// the path comes right after.
class AnswerFileDialogThen : public AnswerFileDialog {
public:
    AnswerFileDialogThen(const std::string& path, std::function<void()> then)
        : AnswerFileDialog(nullptr, path), then_(std::move(then)) {}

protected:
    int OnInvoked(wxFileDialog* dialog) const override {
        const int answer = AnswerFileDialog::OnInvoked(dialog);
        then_();
        return answer;
    }

private:
    std::function<void()> then_;
};

struct MessageSeen {
    wxString message, caption;
    long style = -1;
    int shown = 0;
};

class AnswerMessage : public wxExpectModalBase<wxMessageDialog, AnswerMessage> {
public:
    AnswerMessage(MessageSeen* seen, int result) : seen_(seen), result_(result) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override {
        if (seen_) {
            seen_->message = dialog->GetMessage();
            seen_->caption = dialog->GetTitle();
            seen_->style = dialog->GetMessageDialogStyle();
            ++seen_->shown;
        }
        return result_;
    }

private:
    MessageSeen* seen_;
    int result_;
};

struct TextEntrySeen {
    wxString message, caption, initial;
    int shown = 0;
};

class AnswerTextEntry : public wxExpectModalBase<wxTextEntryDialog, AnswerTextEntry> {
public:
    AnswerTextEntry(TextEntrySeen* seen, const wxString& text, int result = wxID_OK)
        : seen_(seen), text_(text), result_(result) {}

protected:
    int OnInvoked(wxTextEntryDialog* dialog) const override {
        if (seen_) {
            for (const wxWindow* child : dialog->GetChildren())
                if (auto* label = dynamic_cast<const wxStaticText*>(child))
                    seen_->message = label->GetLabel();
            seen_->caption = dialog->GetTitle();
            seen_->initial = dialog->GetValue();
            ++seen_->shown;
        }
        dialog->SetValue(text_);
        return result_;
    }

private:
    TextEntrySeen* seen_;
    wxString text_;
    int result_;
};

// The New dialog as it was built: its title and its spin controls.
struct NewDialogSeen {
    wxString title;
    int xValue = -1, yValue = -1, xMin = -1, xMax = -1;
    long xStyle = -1;
    int shown = 0;
};

// Types xText and yText into the two size fields, then OK or Cancel.
class AnswerNewDialog : public wxExpectModalBase<wxDialog, AnswerNewDialog> {
public:
    AnswerNewDialog(NewDialogSeen* seen, const wxString& xText, const wxString& yText, int result = wxID_OK)
        : seen_(seen), xText_(xText), yText_(yText), result_(result) {}

protected:
    int OnInvoked(wxDialog* dialog) const override {
        auto* x = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(2103));
        auto* y = dynamic_cast<wxSpinCtrl*>(dialog->FindWindow(2104));
        if (!x || !y) {
            ADD_FAILURE() << "the New dialog has no size fields";
            return wxID_CANCEL;
        }
        if (seen_) {
            seen_->title = dialog->GetTitle();
            seen_->xValue = x->GetValue();
            seen_->yValue = y->GetValue();
            seen_->xMin = x->GetMin();
            seen_->xMax = x->GetMax();
            seen_->xStyle = x->GetWindowStyle();
            ++seen_->shown;
        }
        if (!xText_.empty()) x->SetValue(xText_);
        if (!yText_.empty()) y->SetValue(yText_);
        return result_;
    }

private:
    NewDialogSeen* seen_;
    wxString xText_, yText_;
    int result_;
};

// While it lives, any modal dialog fails the test and is cancelled.
class NoDialog : public wxModalDialogHook {
public:
    NoDialog() { Register(); }
    ~NoDialog() override { Unregister(); }

protected:
    int Enter(wxDialog* dialog) override {
        ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_string() << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};
