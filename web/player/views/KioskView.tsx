export default function KioskView() {
  return <main className="main-view">Mode kiosque</main>;
}
