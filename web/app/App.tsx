import { BrowserRouter, Route, Routes } from 'react-router';

function HomePlaceholder() {
  return (
    <main className="app-home">
      <h1>Tunevara</h1>
      <p>Musique IA pour commerces</p>
    </main>
  );
}

export function App() {
  return (
    <BrowserRouter>
      <Routes>
        <Route path="*" element={<HomePlaceholder />} />
      </Routes>
    </BrowserRouter>
  );
}
