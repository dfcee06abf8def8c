#pragma once

class TForm1;

// Builds every control of the window as it was designed: places, sizes,
// docking, colours, texts, pictures, menus and the tab order. Each control
// gets its name as its object name. The window binds the handlers.
class Form1Layout {
public:
    static void Build(TForm1& f);

private:
    static void CreateControls(TForm1& f);
    static void CreateEditor(TForm1& f);
    static void CreateFilterBar(TForm1& f);
    static void CreateFolderBoard(TForm1& f);
    static void CreateShellPane(TForm1& f);
    static void CreateMenus(TForm1& f);
    static void SetTabOrder(TForm1& f);
};
