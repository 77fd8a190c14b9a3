// The dialogs bound to the forms of this layer: a window edits the form in
// place and its buttons call the form, so the form's rules stay in the core.
// Kept apart from the user-interface port below, which knows no form: a front
// end without these dialogs (the simulator's tool) implements only that one.
#pragma once

namespace tavrel {

class BuildLodForm;
class OptionGridModel;
class OptionSelectForm;
class PasswordForm;
class SerialOptionForm;

class FormPort {
 public:
  virtual ~FormPort() = default;

  // The build information dialog of Build LOD file, modal: its buttons call
  // the form, and OK closes the dialog only when form.OnOK() accepts. True
  // when closed with OK.
  virtual bool RunBuildDialog(BuildLodForm& form) = 0;
  // The option strings editor, modal, editing the grid model in place. True
  // when closed with OK.
  virtual bool RunOptionStringsDialog(OptionGridModel& grid) = 0;
  // The "Serial number & Option Word" dialog. The core has called
  // form.Open(). The edits call SetSerialText/SetOptionText; the "Option
  // Check Boxes" button calls RunOptionCheckBoxes(form) (OptionCheckBoxes.h);
  // OK calls form.Accept() and the dialog stays open while that fails;
  // Cancel calls form.Cancel(). True when closed with OK. Without a dialog:
  // Cancel.
  virtual bool RunSerialOptionDialog(SerialOptionForm& form) = 0;
  // The option check boxes: box k shows form.UsedBits()[k]; OK calls
  // form.Accept(). True when closed with OK.
  virtual bool RunOptionSelectDialog(OptionSelectForm& form) = 0;
  // The password dialog. The core has called form.Open(); the edit calls
  // form.SetText. True when closed with OK; the core then checks the entry.
  virtual bool RunPasswordDialog(PasswordForm& form) = 0;
};

// The form port the core uses, set by the front end beside its UiPort.
FormPort& Forms();
void SetFormPort(FormPort* port);

}  // namespace tavrel
