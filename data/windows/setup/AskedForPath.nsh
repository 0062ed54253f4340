; Run inside the setup program's main section, after the choices of the
; "Install Options" page were read: a silent install (/S) leaves PATH alone
; unless /ADDTOPATH is given, which puts the programs' folder on the PATH of
; the user who runs it, as the page's "for current user" choice does. The
; choice goes into the uninstall entry, where the uninstaller reads it to
; take the folder off the PATH again.
${GetParameters} $R0
ClearErrors
${GetOptions} $R0 "/ADDTOPATH" $R1
IfErrors zandorPathNotAsked
  StrCpy $DO_NOT_ADD_TO_PATH "0"
  StrCpy $ADD_TO_PATH_ALL_USERS "0"
  StrCpy $ADD_TO_PATH_CURRENT_USER "1"
  Push "DoNotAddToPath"
  Push "0"
  Call ConditionalAddToRegistry
  Push "AddToPathAllUsers"
  Push "0"
  Call ConditionalAddToRegistry
  Push "AddToPathCurrentUser"
  Push "1"
  Call ConditionalAddToRegistry
zandorPathNotAsked:
