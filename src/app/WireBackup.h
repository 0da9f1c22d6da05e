#pragma once
// Backup, restore, automatic-backup settings, data initialisation and the about box on the main
// window: creates the windows and connects their menu items.
void WireBackup();
// A new backup window with only its backup (true) or restore button, shown modally.
void ShowBackupWindow(bool backup);
