#ifndef LISTWARDEN_PLATFORM_PROGRAM_FOLDERS_H
#define LISTWARDEN_PLATFORM_PROGRAM_FOLDERS_H

/* The plug-in's folders on the disk, as the firmware's folder calls name them and, with the disk's
   mount point in front, as a shell command started by system() names them. String literals, so
   that a command is one constant joined at compile time. */

#define PROGRAMFILES_FOLDER "/ProgramFiles"
#define SETTINGS_FOLDER PROGRAMFILES_FOLDER "/Settings"
#define PROGRAM_FOLDER SETTINGS_FOLDER "/Listwarden"
#define IMPORT_FOLDER PROGRAM_FOLDER "/Import"
#define EXPORT_FOLDER PROGRAM_FOLDER "/Export"
#define LOGS_FOLDER PROGRAM_FOLDER "/Logs"

#define SHELL_DISK "/mnt/hd"
#define SHELL_PROGRAMFILES_FOLDER SHELL_DISK PROGRAMFILES_FOLDER
#define SHELL_PROGRAM_FOLDER SHELL_DISK PROGRAM_FOLDER
#define SHELL_IMPORT_FOLDER SHELL_DISK IMPORT_FOLDER

#endif
