/*
 * Runs on the UI thread to serve the pending notifier request, showing the message box or the
 * requested dialog and then completing the request so the waiting thread resumes.
 */
#include "engine/core/engine/Application.h"
#include "engine/core/dialog/IBrixDialog.h"
#include "engine/core/engine/BrixEngine.h"
#include "engine/core/messagebox/IBrixMessageBox.h"
#include "engine/core/notifier/IBrixNotifier.h"

namespace brx::detail
{
	void processNotifierRequests()
	{
		IBrixNotifier* const notifier = BrixEngine::GetNotifier();
		IBrixDialog* const dialog = BrixEngine::GetDialog();
		switch (notifier->getRequest())
		{
		case NotifierRequest::None:
			return;
		case NotifierRequest::MessageBox:
			// Only the message box hands back a result, its button id; every dialog kind and any
			// unknown kind completes with 0 below.
			notifier->complete(BrixEngine::GetMessageBox()->showOnUIThread());
			return;
		case NotifierRequest::OpenFile:
			dialog->openFileOnUIThread();
			break;
		case NotifierRequest::SaveFile:
			dialog->saveFileOnUIThread();
			break;
		case NotifierRequest::ChooseColor:
			dialog->chooseColorOnUIThread();
			break;
		case NotifierRequest::SelectFolder:
			dialog->selectFolderOnUIThread();
			break;
		case NotifierRequest::ChooseFont:
			dialog->chooseFontOnUIThread();
			break;
		default:
			break;
		}
		notifier->complete(0);
	}
}
