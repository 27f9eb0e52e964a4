import { PasswordRecoveryView } from './PasswordRecoveryView';

/** `/auth/reset-password`: new password after a reset e-mail. */
export default function ResetPasswordView() {
  return <PasswordRecoveryView mode="reset" />;
}
