// What the tests read of the menu receiver, and nothing more.
//
// The receiver keeps its windows, elements and focus private; tests build this view over it and
// read the window stack, the focus list and the elements whose state they check. The view only
// reads: every change still goes through the receiver's own calls and events.
#pragma once

#include "ui/MenuReceiver.h"

class MenuTestView
{
public:
    explicit MenuTestView(const eventreceiver_menu& menu) : m(menu) {}

    // ---- the window stack ------------------------------------------------------------------
    irr::gui::IGUIElement* currentWindow() const { return m.currentWindow; }
    //! The open window of the kind, or null.
    irr::gui::IGUIElement* window(EMenuWindow which) const
    {
        switch (which)
        {
        case MW_MAIN: return m.mainMenuWindow;
        case MW_VEHICLE: return m.vehicleWindow;
        case MW_OPTIONS: return m.optionsWindow;
        case MW_HELP: return m.helpWindow;
        case MW_MESSAGES: return m.messagesWindow;
        case MW_STANDINGS: return m.standingsWindow;
        default: return nullptr;
        }
    }
    //! The window the kind's window brings back when it closes.
    irr::gui::IGUIElement* returnTo(EMenuWindow which) const { return m.returnTo[which]; }

    // ---- focus -----------------------------------------------------------------------------
    const irr::core::array<irr::gui::IGUIElement*>& focusList() const { return m.focusList; }
    int focusIndex() const { return m.focusIndex; }

    // ---- elements of the windows -----------------------------------------------------------
    irr::gui::IGUIStaticText* helpText() const { return m.helpText; }
    irr::gui::IGUIScrollBar* helpScrollBar() const { return m.helpScrollBar; }
    irr::gui::IGUIListBox* messagesList() const { return m.messagesList; }
    irr::gui::IGUIStaticText* stageText() const { return m.stageText; }
    irr::gui::IGUIStaticText* overallText() const { return m.overallText; }
    irr::gui::IGUIScrollBar* stageScrollBar() const { return m.stageScrollBar; }
    irr::gui::IGUIScrollBar* overallScrollBar() const { return m.overallScrollBar; }
    irr::gui::IGUITabControl* optionsTabs() const { return m.optionsTabs; }
    irr::gui::IGUIButton* optionsSaveButton() const { return m.optionsSaveButton; }
    irr::gui::IGUIButton* optionsCloseButton() const { return m.optionsCloseButton; }
    irr::gui::IGUIStaticText* difficultyText() const { return m.difficultyText; }
    irr::gui::IGUIStaticText* gravityText() const { return m.gravityText; }
    irr::gui::IGUIStaticText* viewDistanceText() const { return m.viewDistanceText; }
    irr::gui::IGUIStaticText* tyrePressureText() const { return m.tyrePressureText; }
    irr::gui::IGUIStaticText* transparencyText() const { return m.transparencyText; }
    irr::gui::IGUIStaticText* deadZoneText() const { return m.deadZoneText; }
    irr::gui::IGUIComboBox* controlList() const { return m.controlList; }
    irr::gui::IGUIStaticText* assignmentText() const { return m.assignmentText; }
    irr::gui::IGUIEditBox* playerNameBox() const { return m.playerNameBox; }
    irr::gui::IGUIEditBox* teamNameBox() const { return m.teamNameBox; }
    NewtonRaceCar* previewCar() const { return m.previewCar; }
    irr::gui::IGUIStaticText* vehicleNameText() const { return m.vehicleNameText; }
    irr::gui::IGUIImage* previewImage() const { return m.previewImage; }

    // ---- the menu sounds -------------------------------------------------------------------
    GameSound* openWindowSound() const { return m.openWindowSound; }
    GameSound* clickSound() const { return m.clickSound; }
    GameSound* closeWindowSound() const { return m.closeWindowSound; }

private:
    const eventreceiver_menu& m;
};
